// hybridex from the chain read to the joined table: each stage's messages,
// and the runs that the library stage ends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console_texts.h"
#include "program_runner.h"

namespace {

// Everything before the stages: banner, the three prompts, the chain read.
std::string opening(const std::string &filename, int errors)
{
    return HYBRIDEX_BANNER + HYBRIDEX_PROMPTS + reading(filename, errors);
}

const std::string FIRST_LIBRARY = "Creating first oligonucleide library...\n";
const std::string SECOND_LIBRARY = "Creating second oligonucleide library...\n";
const std::string LIBRARY_FAILED =
    "Error during creating library (or number of oligonucleotides=0)!\nProgram aborted.\n";
const std::string COMPLETED = "Completed.\n";
const std::string ERRORS_AND_JOIN = "Generating positive errors of temp: 30...\nCompleted.\n"
                                    "Generating positive errors of temp: 32...\nCompleted.\n"
                                    "Creating joined & mixed oligonulcleotide library...\nCompleted.\n";

std::string repeat(const std::string &piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// A chain of 5000 letters that is not periodic, from a small fixed generator.
std::string long_chain()
{
    std::string s;
    unsigned x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        s += "ACGT"[(x >> 16) % 4];
    }
    return s;
}

struct StageRun {
    const char *name;
    std::string chain;      // the word after the header line
    int percent;
    int errors;             // what the driver derives from the percentage
    std::string stages;     // stdout after "Number of errors"
    bool ends_here;         // the run stops at this stage, with status 0
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StageRun &c, std::ostream *os)
{
    *os << c.name;
}

class Stages : public ::testing::TestWithParam<StageRun> {};

TEST_P(Stages, PrintEachStageInTurn)
{
    const StageRun &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("chain.txt"), CHAIN_FILE_HEADER + c.chain + (c.chain.empty() ? "" : "\n\n"));
    ProgramRun run = run_program({HYBRIDEX_AT, "1000000"},
                                 "chain.txt " + std::to_string(c.percent) + " 1\n", dir.path());
    const std::string expected = opening("chain.txt", c.errors) + c.stages;
    if (c.ends_here) {
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, 0);
    } else {
        // The sequencing stage follows; only what comes before it is checked.
        EXPECT_EQ(run.out.substr(0, expected.size()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, Stages,
    ::testing::Values(
        StageRun{"EmptyChain", "", 50, 0, FIRST_LIBRARY + LIBRARY_FAILED, true},
        // No run of C and G sums to 30 exactly.
        StageRun{"NoThirtyDegreeOligo", "GCGCGCGC", 50, 4, FIRST_LIBRARY + LIBRARY_FAILED, true},
        // Fifteen A make one 30 degree oligo and no 32 degree one.
        StageRun{"NoThirtyTwoDegreeOligo", std::string(15, 'A'), 20, 3,
                 FIRST_LIBRARY + COMPLETED + SECOND_LIBRARY + LIBRARY_FAILED, true},
        StageRun{"NoErrors", repeat("ACGT", 5), 0, 0,
                 FIRST_LIBRARY + COMPLETED + SECOND_LIBRARY + COMPLETED + ERRORS_AND_JOIN, false},
        StageRun{"HalfErrors", repeat("ACGT", 5), 50, 10,
                 FIRST_LIBRARY + COMPLETED + SECOND_LIBRARY + COMPLETED + ERRORS_AND_JOIN, false},
        // The most errors the dialogue allows for the longest chain.
        StageRun{"FullChainMostErrors", long_chain(), 99, 4950,
                 FIRST_LIBRARY + COMPLETED + SECOND_LIBRARY + COMPLETED + ERRORS_AND_JOIN, false}),
    [](const ::testing::TestParamInfo<StageRun> &info) { return std::string(info.param.name); });

}  // namespace
