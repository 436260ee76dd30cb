// Every row of a sweep is what hybridex prints when its clock is fixed at
// the row's seed_time and it is given the same chain, percentage and number
// of repetitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "sweep_support.h"

namespace {

struct Replay {
    int error_count = -1;
    std::map<int, std::string> compatibility;  // repetition -> "87.50"
    std::map<int, std::string> sequenced;      // repetition -> letters shown (at most the chain's length)
};

// The lines of `out` that start with `label`, as the text after it up to the
// line's end.
std::vector<std::string> lines_after(const std::string &out, const std::string &label)
{
    std::vector<std::string> found;
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        if (out.compare(at, label.size(), label) == 0)
            found.push_back(out.substr(at + label.size(), end - at - label.size()));
        at = end + 1;
    }
    return found;
}

// "[k]: text" -> k and text; the text loses `suffix`, which must end it.
void add_numbered(const std::string &line, const std::string &suffix, std::map<int, std::string> &into)
{
    std::size_t close = line.find("]: ");
    ASSERT_TRUE(line[0] == '[' && close != std::string::npos) << line;
    ASSERT_GE(line.size(), close + 3 + suffix.size()) << line;
    ASSERT_EQ(line.compare(line.size() - suffix.size(), suffix.size(), suffix), 0) << line;
    into[std::stoi(line.substr(1, close - 1))] = line.substr(close + 3, line.size() - close - 3 - suffix.size());
}

Replay replay(const std::string &dir, const std::string &chain_file, const std::string &seed_time,
              const std::string &percent, int repetitions)
{
    std::string answers = chain_file + "\n" + percent + "\n" + std::to_string(repetitions) + "\n\n\n\n";
    ProgramRun run = run_program({HYBRIDEX_AT, seed_time}, answers, dir);
    EXPECT_EQ(run.status, 0) << run.out;
    Replay r;
    std::vector<std::string> errors = lines_after(run.out, "Number of errors: ");
    if (!errors.empty())
        r.error_count = std::stoi(errors[0]);
    for (const std::string &line : lines_after(run.out, "Compatibility"))
        add_numbered(line, "%", r.compatibility);
    for (const std::string &line : lines_after(run.out, "Sequenced DNA"))
        add_numbered(line, "", r.sequenced);
    return r;
}

// Compares each row with the replay of its table; `chain_file_of` gives the
// chain file hybridex reads for a row's chain.
// Returns the number of rows whose walks ran past the chain's length.
int expect_rows_replay(const std::string &csv, const std::string &dir,
                       const std::map<std::string, std::string> &chain_file_of,
                       const std::map<std::string, std::string> &letters_of, int repetitions)
{
    int overshooting = 0;
    std::map<std::string, Replay> replays;  // by seed_time
    std::vector<std::map<std::string, std::string>> rows = csv_rows(csv);
    EXPECT_FALSE(rows.empty());
    for (auto &row : rows) {
        const std::string &time = row["seed_time"];
        if (!replays.count(time))
            replays[time] = replay(dir, chain_file_of.at(row["chain"]), time, row["error_percent"], repetitions);
        Replay &r = replays[time];
        int k = std::stoi(row["repetition"]);
        SCOPED_TRACE(row["chain"] + " " + row["error_percent"] + "% seed_time " + time + " repetition " +
                     row["repetition"]);
        EXPECT_EQ(row["error_count"], std::to_string(r.error_count));
        EXPECT_EQ(row["compatibility"], r.compatibility[k]);
        // hybridex shows the rebuilt chain only up to the chain's length.
        const std::string &chain = letters_of.at(row["chain"]);
        int length = std::stoi(row["sequenced_length"]);
        EXPECT_EQ(r.sequenced[k].size(), std::min<std::size_t>(length, chain.size()));
        // The measures are those of the printed chain, however far the walks ran.
        const std::string &printed = r.sequenced[k];
        EXPECT_EQ(row["exact"], printed == chain ? "1" : "0");
        int distance = levenshtein(printed, chain);
        EXPECT_EQ(row["edit_distance"], std::to_string(distance));
        double identity = 1.0 - static_cast<double>(distance) / std::max(printed.size(), chain.size());
        EXPECT_NEAR(std::stod(row["identity"]), identity, 1e-6);
        EXPECT_LE(std::stoi(row["longest_agreeing_run"]), static_cast<int>(printed.size()));
        overshooting += length > static_cast<int>(chain.size()) ? 1 : 0;
    }
    // Every table had a seed time of its own.
    EXPECT_EQ(replays.size() * repetitions, rows.size());
    return overshooting;
}

std::string letters_of_chain_file(const std::string &path)
{
    std::string text = read_file(path);
    std::size_t start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(SweepReplay, RowsOfSampleChainsAreThoseOfHybridexAtTheirSeedTimes)
{
    ScratchDir dir;
    std::string c61 = std::string(SAMPLES_DIR) + "/chain61.txt", c200 = std::string(SAMPLES_DIR) + "/chain200.txt";
    for (const char *seed : {"7", "1766400000"}) {
        SCOPED_TRACE(seed);
        SweepRun s = run_sweep_program({"--chain", c61, "--chain", c200, "--errors", "0,30,99", "--tables", "2",
                                        "--repetitions", "3", "--seed", seed, "--quiet"},
                                       dir.path());
        ASSERT_EQ(s.run.status, 0) << s.err;
        expect_rows_replay(s.run.out, dir.path(), {{"chain61", c61}, {"chain200", c200}},
                           {{"chain61", letters_of_chain_file(c61)}, {"chain200", letters_of_chain_file(c200)}}, 3);
    }
}

// Random chains replay from the chain files the sweep saves for them, and
// a run with many repetitions keeps hybridex's numbering.
TEST(SweepReplay, RandomChainsReplayFromTheirSavedChainFiles)
{
    ScratchDir dir;
    SweepRun s = run_sweep_program({"--random", "2", "--length", "150,400", "--errors", "10:50:40", "--tables", "1",
                                    "--repetitions", "12", "--seed", "4242", "--save-chains", "saved", "--quiet"},
                                   dir.path());
    ASSERT_EQ(s.run.status, 0) << s.err;
    std::map<std::string, std::string> files, letters;
    for (const char *name : {"random_150_1", "random_150_2", "random_400_1", "random_400_2"}) {
        files[name] = dir.file(std::string("saved/") + name + ".txt");
        letters[name] = letters_of_chain_file(files[name]);
    }
    EXPECT_EQ(letters["random_150_2"].size(), 150u);
    EXPECT_EQ(letters["random_400_1"].size(), 400u);
    expect_rows_replay(s.run.out, dir.path(), files, letters, 12);
}

// A short tandem repeat lets the walks run on past the chain's end: the
// first repetition's walk reaches 68 letters of a 67-letter chain whose
// first 67 are the chain, the others further with letters gained inside.
// Rows measure the 67 letters hybridex prints.
TEST(SweepReplay, WalksPastTheChainAreMeasuredAsPrinted)
{
    ScratchDir dir;
    const std::string chain = "ATTCCGAGAATGTCCACCATGCAAATATATATACAAACTAGCTCATAGTCGAAAACAAAGGAACAAA";
    write_file(dir.file("repeat.txt"), "Generated DNA chain: \n" + chain + "\n");
    SweepRun s = run_sweep_program({"--chain", "repeat.txt", "--errors", "0", "--tables", "1", "--repetitions", "4",
                                    "--seed", "7", "--quiet"},
                                   dir.path());
    ASSERT_EQ(s.run.status, 0) << s.err;
    std::vector<std::map<std::string, std::string>> rows = csv_rows(s.run.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["sequenced_length"], "68");
    EXPECT_EQ(rows[0]["exact"], "1");
    EXPECT_EQ(rows[0]["identity"], "1.000000");
    EXPECT_EQ(rows[0]["longest_agreeing_run"], "67");
    EXPECT_EQ(expect_rows_replay(s.run.out, dir.path(), {{"repeat", dir.file("repeat.txt")}}, {{"repeat", chain}}, 4),
              4);
}

}  // namespace
