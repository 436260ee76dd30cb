// Hostile input for the built programs: chain files of every odd kind, huge
// files, answers that are no numbers, input that ends at a pause, and results
// files that cannot take what is written. Each case has the exact output and
// status a user gets; none may crash, hang, overrun or report a failure as a
// success.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

const std::string PROMPTS = "\n\t\tOligonucleide library generator of 30 and 32 C\n\t\t\twith positive errors\n" +
                            std::string(80, '-') + "\n\n" +
                            "Set filename of the DNA chain: Set integer percentage of positive errors: "
                            "Set number of repetitions: ";
const std::string NO_LIBRARY = "Creating first oligonucleide library...\n"
                               "Error during creating library (or number of oligonucleotides=0)!\nProgram aborted.\n";
const std::string FILE_FAILED = "Error during opening the file!\n";
const std::string CHAINSMITH_PROMPTS =
    "\t\tDNA sequence generator\n\nSet length of the DNA chain: Set filename for the DNA chain: ";

std::string reading(const std::string &name, int errors)
{
    return "Reading the DNA chain from the file: " + name + "\nNumber of errors: " + std::to_string(errors) + "\n";
}

// Names in a directory, without "." and "..", in order.
std::vector<std::string> entries(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- chain files of every kind, read by the real program ----

struct ChainFileCase {
    const char *name;
    std::string bytes;  // content of "chain", or empty for a name that exists already
    std::string typed;  // the filename answered
    std::string out;    // what follows the prompts
    int status;
};

void PrintTo(const ChainFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class OddChainFiles : public testing::TestWithParam<ChainFileCase> {};

// Percentage 99 makes the length read visible: 99 x L / 100 is L - 1 for a
// chain of 1 to 100 letters. Chains of G alone have no 30 degree oligo, so
// those runs end at the library stage whatever the clock.
TEST_P(OddChainFiles, ReadOnlyTheLeadingLetters)
{
    const ChainFileCase &c = GetParam();
    ScratchDir dir;
    if (!c.bytes.empty())
        write_file(dir.file("chain"), c.bytes);
    ProgramRun run = run_program({HYBRIDEX}, c.typed + " 99 1\n", dir.path(), 20);
    EXPECT_EQ(run.out, PROMPTS + c.out);
    EXPECT_EQ(run.status, c.status);
    // Nothing but the chain file: no results file for a run that stopped early.
    EXPECT_EQ(entries(dir.path()), c.bytes.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"chain"});
}

const std::string G50(50, 'G');

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddChainFiles,
    testing::Values(
        ChainFileCase{"DevNull", "", "/dev/null", reading("/dev/null", 0) + NO_LIBRARY, 0},
        // NUL bytes in the header are skipped with it; in the word they end the chain.
        ChainFileCase{"BinaryWithNulBytes", std::string("\x7f\0ELF\0\x01\xff\n", 9) + std::string("GGGG\0GGGG\xff\n", 11),
                      "chain", reading("chain", 3) + NO_LIBRARY, 0},
        ChainFileCase{"NulRightAfterTheHeader", std::string("header\n\0GGGG\n", 13), "chain",
                      reading("chain", 0) + NO_LIBRARY, 0},
        ChainFileCase{"CrlfLineEnds", "Generated DNA chain: \r\n" + G50 + "\r\n\r\n", "chain",
                      reading("chain", 49) + NO_LIBRARY, 0},
        // Without a line feed the whole file is the header line: no chain.
        ChainFileCase{"CrOnlyLineEnds", "Generated DNA chain: \r" + G50 + "\r\r", "chain",
                      reading("chain", 0) + NO_LIBRARY, 0},
        ChainFileCase{"BytesAboveAscii", "\xc3\xa9t\xc3\xa9\n\xa0GGGGG\xc3\xa9", "chain",
                      reading("chain", 0) + NO_LIBRARY, 0},
        ChainFileCase{"FormFeedAndTabsBeforeTheWord", "header\n\f\t\v " + G50 + "\f", "chain",
                      reading("chain", 49) + NO_LIBRARY, 0}),
    [](const testing::TestParamInfo<ChainFileCase> &info) { return std::string(info.param.name); });

// ---- huge chain files: the reader takes at most 5000 letters and never
// holds more than a character of the rest ----

constexpr long MEGABYTE = 1024 * 1024;

// A file of `size` bytes: the header line, then one word of G.
void write_one_word_file(const std::string &path, long size)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("Generated DNA chain: \n", file);
    std::string block(MEGABYTE, 'G');
    for (long written = 22; written < size; written += MEGABYTE)
        ASSERT_EQ(std::fwrite(block.data(), 1, std::min<long>(MEGABYTE, size - written), file),
                  static_cast<size_t>(std::min<long>(MEGABYTE, size - written)));
    std::fputs("\n\n", file);
    ASSERT_EQ(std::fclose(file), 0);
}

// A file of `size` zero bytes, sparse so that it costs no disk: no line
// break anywhere, so all of it is read as the header line.
void write_sparse_file(const std::string &path, long size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

struct SizedRuns {
    ProgramRun small;
    ProgramRun large;
};

SizedRuns run_sizes(void (*writer)(const std::string &, long), const ScratchDir &dir)
{
    SizedRuns runs;
    writer(dir.file("chain"), 10 * MEGABYTE);
    runs.small = run_program({HYBRIDEX}, "chain 99 1\n", dir.path());
    writer(dir.file("chain"), 100 * MEGABYTE);
    runs.large = run_program({HYBRIDEX}, "chain 99 1\n", dir.path());
    unlink(dir.file("chain").c_str());
    return runs;
}

void expect_small_memory(const SizedRuns &runs)
{
    // The bound holds in sanitized builds too (their shadow memory included);
    // and the memory must not grow with the file.
    EXPECT_LT(runs.large.max_rss_kb, 64 * 1024);
    EXPECT_LT(runs.large.max_rss_kb - runs.small.max_rss_kb, 8 * 1024)
        << runs.small.max_rss_kb << " kB for 10 MB, " << runs.large.max_rss_kb << " kB for 100 MB";
}

TEST(HugeChainFiles, AHundredMegabyteWordIsCutAtFiveThousandLetters)
{
    ScratchDir dir;
    SizedRuns runs = run_sizes(write_one_word_file, dir);
    for (const ProgramRun *m : {&runs.small, &runs.large}) {
        EXPECT_EQ(m->out, PROMPTS + reading("chain", 4950) + NO_LIBRARY);
        EXPECT_EQ(m->status, 0);
    }
    expect_small_memory(runs);
    // The rest of the word is never read, so ten times the file is no slower.
    EXPECT_LT(runs.large.seconds, 3 * runs.small.seconds + 0.5)
        << runs.small.seconds << " s for 10 MB, " << runs.large.seconds << " s for 100 MB";
}

TEST(HugeChainFiles, AHundredMegabytesWithoutALineBreakAreReadOnceThrough)
{
    ScratchDir dir;
    SizedRuns runs = run_sizes(write_sparse_file, dir);
    for (const ProgramRun *m : {&runs.small, &runs.large}) {
        EXPECT_EQ(m->out, PROMPTS + reading("chain", 0) + NO_LIBRARY);
        EXPECT_EQ(m->status, 0);
    }
    expect_small_memory(runs);
    // All of it is read looking for the header's end: time grows at most
    // linearly (ten times the bytes, well under a hundred times the time).
    EXPECT_LT(runs.large.seconds, 15 * runs.small.seconds + 1.0)
        << runs.small.seconds << " s for 10 MB, " << runs.large.seconds << " s for 100 MB";
}

// ---- whole runs whose outcome the clock cannot change ----

// Seventeen A: every row is A alone, every walk yields A, so every sequenced
// chain is A throughout whatever the seeds, and the run is known to the byte.
const std::string A17(17, 'A');
const std::string ALL_A_CHAIN = "Generated DNA chain: \n" + A17 + "\n\n";
const std::string ALL_A_STAGES = "Creating first oligonucleide library...\nCompleted.\n"
                                 "Creating second oligonucleide library...\nCompleted.\n"
                                 "Generating positive errors of temp: 30...\nCompleted.\n"
                                 "Generating positive errors of temp: 32...\nCompleted.\n"
                                 "Creating joined & mixed oligonulcleotide library...\nCompleted.\n"
                                 "Sequencing DNA from randomized oligonulcleotide library...\n";

std::string all_a_repetitions(int count)
{
    std::string s;
    for (int k = 1; k <= count; ++k)
        s += "Compatibility[" + std::to_string(k) + "]: 100.00%\nSequenced DNA[" + std::to_string(k) + "]: " + A17 +
             "\n";
    return s;
}

std::string all_a_entries(int count)
{
    std::string s;
    for (int k = 1; k <= count; ++k)
        s += "Sequenced DNA[" + std::to_string(k) + "]: " + A17 + "\nCompatibility: 100.00%\n";
    return s;
}

const std::string ALL_A_SAVED = "Saving results...\nRead:\n" + A17.substr(0, 15) + " " + A17.substr(15) + "\n\n";
const std::string ALL_A_SAVED_FILE = "Read DNA chain: \n" + A17 + "\n\n";
const std::string PRESS_ANY_KEY = "\nPress any key... ";

struct WholeRun {
    const char *name;
    std::string chain;  // bytes of "a.txt"
    std::string input;
    int repetitions;
};

void PrintTo(const WholeRun &c, std::ostream *os)
{
    *os << c.name;
}

class InputEndingAtThePauses : public testing::TestWithParam<WholeRun> {};

// The pause reads after the repetitions find the input ended and return:
// the run still saves everything and ends with 0.
TEST_P(InputEndingAtThePauses, SaveEverythingAndEndWithZero)
{
    const WholeRun &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("a.txt"), c.chain);
    ProgramRun run = run_program({HYBRIDEX}, c.input, dir.path(), 30);
    EXPECT_EQ(run.out, PROMPTS + reading("a.txt", 0) + ALL_A_STAGES + all_a_repetitions(c.repetitions) + ALL_A_SAVED +
                           PRESS_ANY_KEY);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("OligoLib.txt")), all_a_entries(c.repetitions) + ALL_A_SAVED_FILE);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"OligoLib.txt", "a.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, InputEndingAtThePauses,
    testing::Values(WholeRun{"RightAfterTheLastNumber", ALL_A_CHAIN, "a.txt 0 1", 1},
                    WholeRun{"AfterTheLineOfAnswers", ALL_A_CHAIN, "a.txt 0 3\n", 3},
                    WholeRun{"AtTheLastPause", ALL_A_CHAIN, "a.txt 0 2\n\n", 2},
                    WholeRun{"CrlfChainFile", "Generated DNA chain: \r\n" + A17 + "\r\n\r\n", "a.txt 0 1\r\n", 1}),
    [](const testing::TestParamInfo<WholeRun> &info) { return std::string(info.param.name); });

// ---- a results file that stops taking bytes ----

struct WriteFault {
    const char *name;
    long limit;            // bytes the results file may grow to
    std::string out_tail;  // stdout after the sequencing announcement
};

void PrintTo(const WriteFault &c, std::ostream *os)
{
    *os << c.name;
}

class ResultsFileFills : public testing::TestWithParam<WriteFault> {};

// A write that fails is a failure wherever it happens: in an entry or when
// the chain read is saved. Nothing after it claims success, and what reached
// the file before it stays there.
TEST_P(ResultsFileFills, IsReportedAndEndsWith255)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit; the POSIX build makes these runs with the Windows programs";
#endif
    const WriteFault &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("a.txt"), ALL_A_CHAIN);
    ProgramRun m = run_program({HYBRIDEX}, "a.txt 0 1\n\n\n", dir.path(), 30, c.limit);
    EXPECT_EQ(m.out, PROMPTS + reading("a.txt", 0) + ALL_A_STAGES + c.out_tail);
    EXPECT_EQ(m.status, 255);
    EXPECT_EQ(m.out.find("Press any key"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("OligoLib.txt")),
              (all_a_entries(1) + ALL_A_SAVED_FILE).substr(0, static_cast<size_t>(c.limit)));
}

const long ENTRY_BYTES = static_cast<long>(all_a_entries(1).size());

INSTANTIATE_TEST_SUITE_P(
    Limits, ResultsFileFills,
    testing::Values(WriteFault{"NoRoomAtAll", 0, all_a_repetitions(1) + FILE_FAILED},
                    WriteFault{"InTheFirstEntry", 30, all_a_repetitions(1) + FILE_FAILED},
                    WriteFault{"WhenSavingTheChainRead", ENTRY_BYTES + 11, all_a_repetitions(1) + ALL_A_SAVED + FILE_FAILED},
                    WriteFault{"LastByteOfTheFile", ENTRY_BYTES + static_cast<long>(ALL_A_SAVED_FILE.size()) - 1,
                               all_a_repetitions(1) + ALL_A_SAVED + FILE_FAILED}),
    [](const testing::TestParamInfo<WriteFault> &info) { return std::string(info.param.name); });

TEST(ResultsFileFills, ExactlyEnoughRoomIsASuccess)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit; the POSIX build makes these runs with the Windows programs";
#endif
    ScratchDir dir;
    write_file(dir.file("a.txt"), ALL_A_CHAIN);
    long exact = ENTRY_BYTES + static_cast<long>(ALL_A_SAVED_FILE.size());
    ProgramRun m = run_program({HYBRIDEX}, "a.txt 0 1\n\n\n", dir.path(), 30, exact);
    EXPECT_EQ(m.out,
              PROMPTS + reading("a.txt", 0) + ALL_A_STAGES + all_a_repetitions(1) + ALL_A_SAVED + PRESS_ANY_KEY);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(read_file(dir.file("OligoLib.txt")), all_a_entries(1) + ALL_A_SAVED_FILE);
}

// ---- answers the dialogue tests leave out ----

TEST(HostileAnswers, ASignAloneForTheRepetitionsLeavesOne)
{
    ScratchDir dir;
    write_file(dir.file("g7.txt"), "Generated DNA chain: \nGCGCGCG\n\n");
    for (const char *input : {"g7.txt 50 +\n", "g7.txt 50 -", "g7.txt + -\n"}) {
        SCOPED_TRACE(input);
        ProgramRun run = run_program({HYBRIDEX_AT, "1000000"}, input, dir.path(), 20);
        int errors = std::string(input).find("50") != std::string::npos ? 3 : 0;
        EXPECT_EQ(run.out, PROMPTS + reading("g7.txt", errors) + NO_LIBRARY);
        EXPECT_EQ(run.status, 0);
    }
}

// ---- chainsmith: names that cannot be written ----

struct GeneratorCase {
    const char *name;
    std::string input;
    std::string out;  // after the two prompts
};

void PrintTo(const GeneratorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChainsmithHostileNames : public testing::TestWithParam<GeneratorCase> {};

TEST_P(ChainsmithHostileNames, RefuseWithoutWritingAnything)
{
    const GeneratorCase &c = GetParam();
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    ProgramRun run = run_program({CHAINSMITH}, c.input, dir.path(), 20);
    EXPECT_EQ(run.out, CHAINSMITH_PROMPTS + c.out);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"sub"});
    EXPECT_EQ(entries(dir.file("sub")), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChainsmithHostileNames,
    testing::Values(GeneratorCase{"TenThousandCharacters", "5 " + std::string(10000, 'n') + "\n",
                                  "Filename too long (at most 999 characters)!\n"},
                    GeneratorCase{"TheWorkingDirectory", "5 .\n", "Error during opening the file!\n"},
                    GeneratorCase{"ADirectory", "5 sub\n", "Error during opening the file!\n"},
                    GeneratorCase{"ADirectoryWithSlash", "5 sub/\n", "Error during opening the file!\n"}),
    [](const testing::TestParamInfo<GeneratorCase> &info) { return std::string(info.param.name); });

}  // namespace
