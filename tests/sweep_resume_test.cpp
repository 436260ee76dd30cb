// Sweeps stopped and resumed: runs killed at random moments and resumed
// give the files of a run never stopped, a partial from another sweep is
// refused with what differs, and a run without --resume that is stopped
// leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <csignal>

#include "random.h"
#include "sweep_support.h"

namespace {

// A few tenths of a second of work when every table is synced, so that
// kills land before, among and after the tables; 750 rows. `more` adds
// options or, for those already given, replaces their values.
std::vector<std::string> sweep_args(std::vector<std::string> more)
{
    std::vector<std::string> args = {"--random", "5", "--length", "400", "--errors", "0:90:10", "--tables", "3",
                                     "--repetitions", "4", "--method", "walk,graph", "--seed", "7", "--quiet",
                                     "--out", "rows.csv", "--summary", "summary.csv"};
    for (std::size_t i = 0; i < more.size(); ++i) {
        auto given = std::find(args.begin(), args.end(), more[i]);
        if (given != args.end() && i + 1 < more.size() && more[i + 1].compare(0, 2, "--") != 0)
            *(given + 1) = more[++i];
        else
            args.push_back(more[i]);
    }
    return args;
}

// The signal after `ms` milliseconds, and not before `once_exists` (when
// given) is there.
SweepRun killed_after(const std::vector<std::string> &args, const std::string &dir, int ms, int signal_number,
                      const std::string &once_exists = "")
{
    RunSetup setup;
    setup.limit_seconds = 60;
    setup.terminate_after_ms = ms;
    setup.terminate_signal = signal_number;
    setup.terminate_once_exists = once_exists;
    return run_sweep_program_with(args, dir, setup);
}

struct ResumeCase {
    const char *what;
    std::vector<std::string> args;
};

// Each round kills a run at a moment drawn from a fixed seed, then resumes
// it (killed again at another moment every other round) until one run
// ends, and compares rows and summary with a run never stopped.
TEST(SweepResume, KilledRunsResumeToTheFilesOfAnUninterruptedRun)
{
    const ResumeCase cases[] = {
        {"one thread", {"--jobs", "1"}},
        {"four threads", {"--jobs", "4"}},
        {"a shard on four threads", {"--jobs", "4", "--shard", "2/3"}},
    };
    random_seed(20260105);
    for (const ResumeCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir whole;
        SweepRun reference = run_sweep_program(sweep_args(c.args), whole.path());
        ASSERT_EQ(reference.run.status, 0) << reference.err;
        for (int round = 0; round < 2; ++round) {
            ScratchDir dir;
            std::vector<std::string> args = sweep_args(c.args);
            args.insert(args.end(), {"--resume", "--checkpoint", "0"});
            int kills = 0;
            SweepRun run = killed_after(args, dir.path(), 20 + random_next() % 300, SIGKILL);
            while (run.run.status == 128 + SIGKILL && kills++ < 4) {
                SCOPED_TRACE("resumed after " + std::to_string(kills) + " kills");
                run = kills % 2 == 1 ? killed_after(args, dir.path(), 20 + random_next() % 200, SIGKILL)
                                     : run_sweep_program(args, dir.path());
            }
            if (run.run.status == 128 + SIGKILL)
                run = run_sweep_program(args, dir.path());
            ASSERT_EQ(run.run.status, 0) << run.err;
            EXPECT_EQ(read_file(dir.file("rows.csv")), read_file(whole.file("rows.csv")));
            EXPECT_EQ(read_file(dir.file("summary.csv")), read_file(whole.file("summary.csv")));
            EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"rows.csv", "summary.csv"}));
        }
    }
}

// A partial kept by a run stopped by SIGTERM, as a cluster preempts a job.
class StoppedSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        SweepRun whole = run_sweep_program(sweep_args({"--jobs", "4"}), reference.path());
        ASSERT_EQ(whole.run.status, 0) << whole.err;
        // The record is written before the first table starts; the signal
        // waits for it, however slowly a loaded machine starts the run, and
        // comes later again while no table is in the partial yet (a slow
        // build, as under the sanitizers, may not finish one in 60 ms).
        for (int ms : {60, 250, 1000}) {
            SweepRun stopped = killed_after(sweep_args({"--jobs", "1", "--resume", "--checkpoint", "0"}), dir.path(),
                                            ms, SIGTERM, dir.file("rows.csv.resume"));
            ASSERT_EQ(stopped.run.status, 128 + SIGTERM) << stopped.err;
            ASSERT_TRUE(file_exists(dir.file("rows.csv.resume")));
            partial = read_file(dir.file("rows.csv.partial"));
            if (std::count(partial.begin(), partial.end(), '\n') >= 2)
                break;
            std::remove(dir.file("rows.csv.partial").c_str());
            std::remove(dir.file("rows.csv.resume").c_str());
        }
        ASSERT_GE(std::count(partial.begin(), partial.end(), '\n'), 2) << "no table in the partial";
    }
    SweepRun resume(std::vector<std::string> more = {})
    {
        more.insert(more.end(), {"--jobs", "4", "--resume"});
        return run_sweep_program(sweep_args(more), dir.path());
    }
    ScratchDir reference, dir;
    std::string partial;
};

// Bytes past the last whole table (a row cut in the middle, the start of
// another) are dropped and that table run again.
TEST_F(StoppedSweep, RowCutMidWriteIsRunAgain)
{
    write_file(dir.file("rows.csv.partial"), partial + "random_400_1,400,10,40,\"cut");
    SweepRun run = resume();
    ASSERT_EQ(run.run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("rows.csv")), read_file(reference.file("rows.csv")));
    EXPECT_EQ(read_file(dir.file("summary.csv")), read_file(reference.file("summary.csv")));
}

struct Refusal {
    const char *what;
    std::vector<std::string> args;
    std::string message;
};

TEST_F(StoppedSweep, PartialOfAnotherSweepIsRefusedWithWhatDiffers)
{
    const Refusal refusals[] = {
        {"another seed", {"--seed", "8"}, "rows.csv.partial is from another sweep: --seed 7 there, 8 here"},
        {"other errors", {"--errors", "0,50"}, "--errors 0,10,20,30,40,50,60,70,80,90 there, 0,50 here"},
        {"another shard", {"--shard", "1/2"}, "--shard 1/1 there, 1/2 here"},
        {"other chains", {"--length", "401"}, "chains 5 chains, hash"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        SweepRun run = resume(r.args);
        EXPECT_EQ(run.run.status, 1);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(read_file(dir.file("rows.csv.partial")), partial);
        EXPECT_FALSE(file_exists(dir.file("rows.csv")));
    }
    // Another build's columns: the record's list is not this build's.
    std::string record = read_file(dir.file("rows.csv.resume"));
    std::size_t columns = record.find("columns chain,");
    ASSERT_NE(columns, std::string::npos);
    write_file(dir.file("rows.csv.resume"), record.substr(0, columns) + "columns chain,length" +
                                                record.substr(record.find('\n', columns)));
    SweepRun run = resume();
    EXPECT_EQ(run.run.status, 1);
    EXPECT_NE(run.err.find("its columns differ (another build of hybridex-sweep): chain,length there"),
              std::string::npos)
        << run.err;
    // A partial shorter than the tables its record counts lost rows. The
    // record may count fewer tables than the partial holds (the signal can
    // come between a table's rows and its checkpoint), so the partial is
    // cut a byte short of the record's count, not by half.
    write_file(dir.file("rows.csv.resume"), record);
    std::size_t kept = record.find("\nkept ");
    ASSERT_NE(kept, std::string::npos);
    long tables = 0, bytes = 0;
    ASSERT_EQ(std::sscanf(record.c_str() + kept, "\nkept %ld %ld", &tables, &bytes), 2);
    ASSERT_GT(bytes, 0);
    write_file(dir.file("rows.csv.partial"), partial.substr(0, static_cast<std::size_t>(bytes) - 1));
    run = resume();
    EXPECT_EQ(run.run.status, 1);
    EXPECT_NE(run.err.find("fewer than the"), std::string::npos) << run.err;
}

// Without --resume, SIGINT and SIGTERM leave no partial, and --resume
// refuses what it could not resume.
TEST(SweepResume, StoppedWithoutResumeLeavesNothingBehind)
{
    for (int signal_number : {SIGINT, SIGTERM}) {
        ScratchDir dir;
        SweepRun run = killed_after(sweep_args({"--jobs", "1", "--tables", "20"}), dir.path(), 100, signal_number);
        EXPECT_EQ(run.run.status, 128 + signal_number) << run.err;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{});
    }
    ScratchDir dir;
    SweepRun no_seed = run_sweep_program({"--random", "1", "--length", "50", "--resume", "--out", "rows.csv"}, dir.path());
    EXPECT_EQ(no_seed.run.status, 2);
    EXPECT_NE(no_seed.err.find("--resume needs --seed"), std::string::npos) << no_seed.err;
    SweepRun to_stdout = run_sweep_program({"--random", "1", "--length", "50", "--resume", "--seed", "1"}, dir.path());
    EXPECT_EQ(to_stdout.run.status, 2);
    EXPECT_NE(to_stdout.err.find("--resume needs --out FILE"), std::string::npos) << to_stdout.err;
}

}  // namespace
