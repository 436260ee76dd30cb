// Whole hybridex runs with a fixed clock: the repetitions on the console, the
// results file, and the failures of the last stage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>

#include "checked_files.h"
#include "program_runner.h"

namespace {

const std::string CLOCK = "1000000";

class Run : public ::testing::Test {
protected:
    ScratchDir dir;
    void SetUp() override { write_file(dir.file("chain61.txt"), sample("chain61.txt")); }
    ProgramRun hybridex(const std::string &input) { return run_program({HYBRIDEX_AT, CLOCK}, input, dir.path()); }
    std::string results() { return read_file(dir.file("OligoLib.txt")); }
};

// The expected files were checked against the rules by hand and against an
// independent model of the whole run: three repetitions numbered 1 to 3, the
// compatibility before the chain on the console and after it in the file, the
// chain read listed in groups of 15, and once more in one line in the file.
TEST_F(Run, WholeRunMatchesTheCheckedResults)
{
    ProgramRun run = hybridex("chain61.txt 30 3\n\n\n");
    EXPECT_EQ(run.out, golden("run61.out"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(results(), golden("run61_OligoLib.txt"));

    // The same chain, answers and clock give the same run.
    ProgramRun again = hybridex("chain61.txt 30 3\n\n\n");
    EXPECT_EQ(again.out, run.out);
    EXPECT_EQ(results(), golden("run61_OligoLib.txt"));
}

TEST_F(Run, ListsTheChainReadInGroupsOfFifteen)
{
    ProgramRun run = hybridex("chain61.txt 0 1\n\n\n");
    const std::string chain = "TCCGGGATGGATTGCGAACGATCCTGGGTGGCGTTCCCAGTATAGATCATGATCAGGATGT";
    const std::string listing = "Saving results...\nRead:\n" + chain.substr(0, 15) + " " + chain.substr(15, 15) +
                                " " + chain.substr(30, 15) + " " + chain.substr(45, 15) + " \n" + chain.substr(60) +
                                "\n\n\nPress any key... ";
    ASSERT_GE(run.out.size(), listing.size());
    EXPECT_EQ(run.out.substr(run.out.size() - listing.size()), listing);
}

TEST_F(Run, EachRunLeavesOnlyItsOwnResults)
{
    write_file(dir.file("OligoLib.txt"), "results of some earlier run\n");
    hybridex("chain61.txt 30 3\n\n\n");
    ProgramRun second = hybridex("chain61.txt 30 1\n\n\n");
    EXPECT_EQ(second.status, 0);
    const std::string golden_file = golden("run61_OligoLib.txt");
    const std::string first_entry = golden_file.substr(0, golden_file.find("Sequenced DNA[2]"));
    EXPECT_EQ(results(), first_entry + golden_file.substr(golden_file.find("Read DNA chain")));
}

TEST_F(Run, AResultsFileThatCannotTakeTheResultsIsAFailure)
{
    // A link to /dev/full opens and loses the first entry when it is closed;
    // a directory does not open at all. Either way the run stops there.
    const struct {
        const char *name;
        int (*make)(const char *path);
        const char *shown_before;  // where the console stops before the message
    } cases[] = {
#ifndef _WIN32  // no full device to link to; the Windows full-disk runs are made from the POSIX build
        {"link to a full device", [](const char *path) { return symlink("/dev/full", path); }, "Compatibility[2]"},
#endif
        {"directory", [](const char *path) { return mkdir(path, 0755); }, "Sequenced DNA[1]"},
    };
    const std::string expected = golden("run61.out");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir own;
        write_file(own.file("chain61.txt"), sample("chain61.txt"));
        ASSERT_EQ(c.make(own.file("OligoLib.txt").c_str()), 0);
        ProgramRun run = run_program({HYBRIDEX_AT, CLOCK}, "chain61.txt 30 3\n\n\n", own.path());
        EXPECT_EQ(run.out, expected.substr(0, expected.find(c.shown_before)) + "Error during opening the file!\n");
        EXPECT_EQ(run.status, 255);
    }
}

TEST_F(Run, ATableWithNoRowToWalkLeftAbortsTheSequencing)
{
    // GGGGGGGA (30) and GGGGGGGAA (32) are the only rows, and neither has a
    // row before it.
    write_file(dir.file("g.txt"), "header\nGGGGGGGAA\n");
    ProgramRun run = hybridex("g.txt 0 2\n\n\n");
    const std::string tail = "Creating joined & mixed oligonulcleotide library...\nCompleted.\n"
                             "Sequencing DNA from randomized oligonulcleotide library...\n"
                             "Error during sequencing DNA !\nProgram aborted.\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(results(), "");
}

}  // namespace

namespace {

// The index must answer every search as the scan does, so a whole run gives
// the same bytes either way: on a small chain, and on the largest table a run
// makes (5000 letters, 99 % errors, about 16 500 rows).
TEST_F(Run, IndexAndScanGiveTheSameRun)
{
    write_file(dir.file("chain5000.txt"), sample("chain5000.txt"));
    for (const char *input : {"chain61.txt 30 3\n\n\n", "chain61.txt 0 2\n\n\n", "chain5000.txt 99 4\n\n\n",
                              "chain5000.txt 10 2\n\n\n"}) {
        SCOPED_TRACE(input);
        ProgramRun scanned = run_program({HYBRIDEX_AT, CLOCK, "scan"}, input, dir.path());
        std::string scanned_results = results();
        ProgramRun indexed = hybridex(input);
        EXPECT_EQ(indexed.out, scanned.out);
        EXPECT_EQ(indexed.status, scanned.status);
        EXPECT_EQ(results(), scanned_results);
        EXPECT_NE(scanned_results, "");
    }
}

TEST_F(Run, ALongRunOnTheLargestTableStaysSmall)
{
    write_file(dir.file("chain5000.txt"), sample("chain5000.txt"));
    ProgramRun run = hybridex("chain5000.txt 99 1000\n\n\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Compatibility[1000]: "), std::string::npos);
    EXPECT_LT(run.max_rss_kb, 64 * 1024);
}

}  // namespace
