// Hostile input for the built programs: chain files of every odd kind, huge
// files, answers that are no numbers or never end, input that ends at a
// pause, results files that cannot take what is written or cannot be
// emptied, a console that is closed or full, too little memory, and runs
// killed midway. Each case has the exact output and status a user gets; none
// may crash, hang, overrun or report a failure as a success.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "checked_files.h"
#include "console_texts.h"
#include "program_runner.h"
#include "random.h"

namespace {

const std::string PROMPTS = HYBRIDEX_BANNER + HYBRIDEX_PROMPTS;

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
    std::fputs(CHAIN_FILE_HEADER.c_str(), file);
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
const std::string ALL_A_CHAIN = CHAIN_FILE_HEADER + A17 + "\n\n";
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

// Closed and full consoles, append-only files, address-space limits, endless
// input and killed runs: the runner sets these up with POSIX calls only.
#ifdef _WIN32
TEST(ConsoleFaults, NeedPosix)
{
    GTEST_SKIP() << "closed descriptors, memory limits, endless feeders and signals are set up with POSIX calls";
}
#else
// ---- the console closed or full: the files are those of a normal run ----

const std::string CLOCK = "1000000";

// One run of either program with its clock fixed, and the file it writes.
struct FixedRun {
    const char *program;
    std::string input;
    const char *file;
};

// Long enough for the console to fill its buffer while the results file is
// open: a file on descriptor 1 would then take the console's bytes.
const FixedRun LONG_HYBRIDEX_RUN{HYBRIDEX_AT, "chain5000.txt 10 4\n\n\n", "OligoLib.txt"};
const FixedRun CHAINSMITH_RUN{CHAINSMITH_AT, "1000 chain.txt\n", "chain.txt"};

RunSetup streams_closed(bool errors_too)
{
    RunSetup setup;
    setup.close_output = true;
    setup.close_errors = errors_too;
    return setup;
}

RunSetup output_to(const char *path)
{
    RunSetup setup;
    setup.output_path = path;
    return setup;
}

struct ConsoleFault {
    const char *name;
    FixedRun run;
    RunSetup setup;
    int status;
};

void PrintTo(const ConsoleFault &c, std::ostream *os)
{
    *os << c.name;
}

class ConsoleFaults : public testing::TestWithParam<ConsoleFault> {};

// A closed standard output is opened on the null device before any file, so
// the file never takes its descriptor and the console never lands in it. A
// full one loses the console and nothing else: the run goes on to the end,
// saves everything, and ends with 255 instead of reporting success.
TEST_P(ConsoleFaults, LeaveTheFilesOfANormalRun)
{
    const ConsoleFault &c = GetParam();
    if (!c.setup.output_path.empty() && !file_exists(c.setup.output_path))
        GTEST_SKIP() << "no " << c.setup.output_path << " here";
    ScratchDir normal, hostile;
    for (const ScratchDir *dir : {&normal, &hostile})
        write_file(dir->file("chain5000.txt"), sample("chain5000.txt"));
    ProgramRun kept = run_program({c.run.program, CLOCK}, c.run.input, normal.path(), 20);
    ASSERT_EQ(kept.status, 0);
    ASSERT_NE(read_file(normal.file(c.run.file)), "");

    ProgramRun run = run_program_with({c.run.program, CLOCK}, c.run.input, hostile.path(), c.setup);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(hostile.file(c.run.file)), read_file(normal.file(c.run.file)));
    EXPECT_EQ(entries(hostile.path()), entries(normal.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleFaults,
    testing::Values(ConsoleFault{"HybridexOutputClosed", LONG_HYBRIDEX_RUN, streams_closed(false), 0},
                    ConsoleFault{"HybridexOutputAndErrorsClosed", LONG_HYBRIDEX_RUN, streams_closed(true), 0},
                    ConsoleFault{"HybridexOutputFull", LONG_HYBRIDEX_RUN, output_to("/dev/full"), 255},
                    ConsoleFault{"ChainsmithOutputFull", CHAINSMITH_RUN, output_to("/dev/full"), 255}),
    [](const testing::TestParamInfo<ConsoleFault> &info) { return std::string(info.param.name); });

// ---- a results file that cannot be emptied but still takes appends ----

// Each way makes `path` a file holding `old` that refuses to be emptied and
// takes appends, keeps a descriptor for undoing it in *held, and returns
// why it cannot where the machine does not allow it.
std::string append_only_by_attribute(const std::string &path, const std::string &old, int *held)
{
    write_file(path, old);
    int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        close(fd);
        return "this file system keeps no file attributes";
    }
    flags |= FS_APPEND_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
        close(fd);
        return std::string("the append-only attribute (chattr +a) is refused here: ") + std::strerror(errno);
    }
    *held = fd;
    return "";
}

void undo_attribute(int fd)
{
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_APPEND_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
}

// A memory file sealed against shrinking, linked at `path`: emptying it on
// opening is refused, while appends only make it grow.
std::string append_only_by_seal(const std::string &path, const std::string &old, int *held)
{
    int fd = memfd_create("results", MFD_ALLOW_SEALING);
    if (fd < 0)
        return "no sealable memory files here";
    std::string link = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
    if (write(fd, old.data(), old.size()) != static_cast<ssize_t>(old.size()) ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK) != 0 || symlink(link.c_str(), path.c_str()) != 0) {
        close(fd);
        return "a sealed memory file cannot be set up here";
    }
    *held = fd;
    return "";
}

void undo_seal(int fd)
{
    close(fd);
}

struct AppendOnlyWay {
    const char *name;
    std::string (*make)(const std::string &path, const std::string &old, int *held);
    void (*undo)(int held);
};

void PrintTo(const AppendOnlyWay &c, std::ostream *os)
{
    *os << c.name;
}

class AppendOnlyResults : public testing::TestWithParam<AppendOnlyWay> {};

// Going on would leave this run's entries after an earlier run's, all passed
// off as this run's results: the run stops before the first repetition as a
// results-file failure, and the old content stays as it was.
TEST_P(AppendOnlyResults, StopTheRunBeforeTheRepetitions)
{
    const AppendOnlyWay &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("chain61.txt"), sample("chain61.txt"));
    const std::string results = dir.file("OligoLib.txt");
    int held = -1;
    std::string why = c.make(results, "OLD\n", &held);
    if (!why.empty())
        GTEST_SKIP() << why;
    struct Undo {
        void (*undo)(int);
        int held;
        ~Undo() { undo(held); }
    } undo{c.undo, held};  // before the directory is removed

    // The condition itself: emptying is refused, appending is not.
    int emptied = open(results.c_str(), O_WRONLY | O_TRUNC);
    int appended = open(results.c_str(), O_WRONLY | O_APPEND);
    EXPECT_LT(emptied, 0);
    EXPECT_GE(appended, 0);
    close(emptied);
    close(appended);

    ProgramRun run = run_program({HYBRIDEX_AT, CLOCK}, "chain61.txt 30 3\n\n\n", dir.path(), 20);
    const std::string normal = golden("run61.out");
    EXPECT_EQ(run.out, normal.substr(0, normal.find("Compatibility[1]")) + FILE_FAILED);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(read_file(results), "OLD\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, AppendOnlyResults,
                         testing::Values(AppendOnlyWay{"AppendOnlyAttribute", append_only_by_attribute, undo_attribute},
                                         AppendOnlyWay{"SealedAgainstShrinking", append_only_by_seal, undo_seal}),
                         [](const testing::TestParamInfo<AppendOnlyWay> &info) { return std::string(info.param.name); });

// ---- too little memory ----

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZED 1
#endif
#endif

bool starts_with(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// Under every limit, from one too small for the loader to one that lets the
// whole run through, a program either cannot start (the loader's 127,
// nothing shown), or stops where memory ran out with its message and 255,
// or runs as usual: never an abort.
TEST(TooLittleMemory, IsAMessageAndAStatusNeverAnAbort)
{
#ifdef ADDRESS_SANITIZED
    GTEST_SKIP() << "the address sanitizer reserves terabytes for its shadow memory: no limit lets a program start";
#endif
    ScratchDir dir;
    write_file(dir.file("chain61.txt"), sample("chain61.txt"));
    const std::string input = "chain61.txt 30 1\n\n\n";
    const std::string no_memory = "Not enough memory!\n";
    ProgramRun normal = run_program({HYBRIDEX_AT, CLOCK}, input, dir.path(), 20);
    ProgramRun normal_chain = run_program({CHAINSMITH_AT, CLOCK}, CHAINSMITH_RUN.input, dir.path(), 20);
    ASSERT_EQ(normal.status, 0);
    ASSERT_EQ(normal_chain.status, 0);

    int stopped_runs = 0;
    for (long kilobytes = 2048; kilobytes <= 32768; kilobytes += 512) {
        SCOPED_TRACE(std::to_string(kilobytes) + " kB of address space");
        RunSetup limited;
        limited.limit_seconds = 20;
        limited.address_space_limit = kilobytes * 1024;
        limited.close_errors = true;  // the loader's complaints are no news
        ProgramRun run = run_program_with({HYBRIDEX_AT, CLOCK}, input, dir.path(), limited);
        bool cannot_start = run.status == 127 && run.out.empty();
        bool stopped = run.status == 255 && run.out.size() >= no_memory.size() &&
                       run.out.compare(run.out.size() - no_memory.size(), no_memory.size(), no_memory) == 0 &&
                       starts_with(normal.out, run.out.substr(0, run.out.size() - no_memory.size()));
        bool whole = run.status == 0 && run.out == normal.out;
        EXPECT_TRUE(cannot_start || stopped || whole) << "status " << run.status << ", output:\n" << run.out;
        stopped_runs += stopped;

        // chainsmith takes no memory of its own beyond its stack.
        ProgramRun chain = run_program_with({CHAINSMITH_AT, CLOCK}, CHAINSMITH_RUN.input, dir.path(), limited);
        EXPECT_TRUE((chain.status == 127 && chain.out.empty()) || (chain.status == 0 && chain.out == normal_chain.out))
            << "status " << chain.status << ", output:\n" << chain.out;
    }
    EXPECT_GT(stopped_runs, 0) << "no limit let the program start and refused it its work area";
}

// ---- answers that never end ----

struct EndlessAnswer {
    const char *name;
    const char *program;
    std::string input;    // typed before the endless part
    std::string endless;  // repeated without end; none when the input is /dev/zero
    std::string out;      // after the prompts
    int status;
};

void PrintTo(const EndlessAnswer &c, std::ostream *os)
{
    *os << c.name;
}

class EndlessAnswers : public testing::TestWithParam<EndlessAnswer> {};

// Each answer is read for at most a bounded number of characters; one that
// runs on is refused as too long and the rest of the stream is the end of
// input, so the run ends at once with the refusal its answer earns.
TEST_P(EndlessAnswers, AreCutAndEndTheRun)
{
    const EndlessAnswer &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("a.txt"), ALL_A_CHAIN);
    RunSetup setup;
    setup.limit_seconds = 10;  // killed, and so failed, if it hangs
    if (c.endless.empty())
        setup.input_path = "/dev/zero";
    else
        setup.endless_input = c.endless;
    ProgramRun run = run_program_with({c.program}, c.input, dir.path(), setup);
    const std::string &prompts = c.program == std::string(HYBRIDEX) ? PROMPTS : CHAINSMITH_PROMPTS;
    EXPECT_EQ(run.out, prompts + c.out);
    EXPECT_EQ(run.status, c.status);
}

const std::string LONG_NAME = "Filename too long (at most 99 characters)!\n";

INSTANTIATE_TEST_SUITE_P(
    Streams, EndlessAnswers,
    testing::Values(
        EndlessAnswer{"HybridexFromDevZero", HYBRIDEX, "", "", LONG_NAME, 255},
        EndlessAnswer{"HybridexEndlessWord", HYBRIDEX, "", "A", LONG_NAME, 255},
        EndlessAnswer{"HybridexEndlessBlanksBeforeTheName", HYBRIDEX, "", " \n",
                      "Reading the DNA chain from the file: \nCannot open file for reading: \n", 255},
        EndlessAnswer{"HybridexEndlessPercentage", HYBRIDEX, "a.txt ", "7", "Wrong percentage!\n", 255},
        // The zeros so far make a number that fits, but not the one typed.
        EndlessAnswer{"HybridexEndlessZerosForTheRepetitions", HYBRIDEX, "a.txt 0 ", "0", "Wrong loop number!\n",
                      255},
        // Blanks cut where the repetitions were to come: the input has ended,
        // the default of one repetition stays and the run goes through.
        EndlessAnswer{"HybridexEndlessBlanksForTheRepetitions", HYBRIDEX, "a.txt 0", " ",
                      reading("a.txt", 0) + ALL_A_STAGES + all_a_repetitions(1) + ALL_A_SAVED + PRESS_ANY_KEY, 0},
        EndlessAnswer{"ChainsmithFromDevZero", CHAINSMITH, "", "", "Wrong length of DNA chain !\n", 255},
        EndlessAnswer{"ChainsmithEndlessLength", CHAINSMITH, "", "5", "Wrong length of DNA chain !\n", 255},
        EndlessAnswer{"ChainsmithEndlessName", CHAINSMITH, "5 ", "n", "Filename too long (at most 999 characters)!\n",
                      255}),
    [](const testing::TestParamInfo<EndlessAnswer> &info) { return std::string(info.param.name); });

// ---- runs killed midway ----

// True when `line` is "Compatibility: " with a value of 0.00 to 100.00, a
// percent sign and a line break.
bool is_compatibility_line(const std::string &line)
{
    double value = -1;
    char percent = 0, end = 0;
    int consumed = 0;
    return std::sscanf(line.c_str(), "Compatibility: %lf%c%c%n", &value, &percent, &end, &consumed) == 3 &&
           consumed == static_cast<int>(line.size()) && percent == '%' && end == '\n' && value >= 0 && value <= 100 &&
           line.find('.') == line.size() - 5;
}

// Where `text` stops being whole entries numbered from 1 (each its
// "Sequenced DNA[k]: " line of letters and its compatibility line): its
// size when it is nothing else.
size_t end_of_whole_entries(const std::string &text)
{
    size_t at = 0;
    for (int k = 1; at < text.size(); ++k) {
        std::string head = "Sequenced DNA[" + std::to_string(k) + "]: ";
        size_t letters_end = text.find('\n', at);
        if (text.compare(at, head.size(), head) != 0 || letters_end == std::string::npos ||
            text.find_first_not_of("ACGT", at + head.size()) != letters_end)
            return at;
        size_t line_end = text.find('\n', letters_end + 1);
        if (line_end == std::string::npos ||
            !is_compatibility_line(text.substr(letters_end + 1, line_end - letters_end)))
            return at;
        at = line_end + 1;
    }
    return at;
}

// At 0 % errors on the 5000-letter sample an entry is about 5 KB, more than
// a stdio buffer holds, so an entry written as it is formatted would reach
// the file in two writes, and a kill between them would cut it. The runs
// are killed at moments drawn from a fixed seed, between table building and
// a few hundred entries in.
TEST(KilledRuns, LeaveOnlyWholeEntries)
{
    ScratchDir dir;
    write_file(dir.file("chain5000.txt"), sample("chain5000.txt"));
    random_seed(20261222);
    for (int round = 0; round < 25; ++round) {
        RunSetup setup;
        setup.limit_seconds = 20;
        setup.terminate_after_ms = 15 + random_next() % 100;
        SCOPED_TRACE("killed after " + std::to_string(setup.terminate_after_ms) + " ms");
        ProgramRun run = run_program_with({HYBRIDEX_AT, CLOCK}, "chain5000.txt 0 1000000\n\n\n", dir.path(), setup);
        EXPECT_EQ(run.status, 128 + SIGTERM);
        std::string results = read_file(dir.file("OligoLib.txt"));
        size_t whole = end_of_whole_entries(results);
        EXPECT_EQ(whole, results.size()) << "of " << results.size() << " bytes, cut: "
                                         << results.substr(whole, 40) << "..." << results.substr(results.size() - 40);
    }
}

#endif  // _WIN32

}  // namespace
