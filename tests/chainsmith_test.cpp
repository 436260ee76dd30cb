// chainsmith: the dialogue and its refusals, the chain file it writes, and
// that hybridex reads that file back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "chain_reader.h"
#include "chainsmith.h"
#include "gen_clock.h"
#include "oligo.h"
#include "checked_files.h"
#include "console_texts.h"
#include "program_runner.h"

namespace {

// The chain file of 1000 letters chainsmith writes at 1000 seconds. By hand:
// srand(1000) then rand() gives 766020790, 1182770779, 1333893513, so the
// letters "ACGT"[rand() % 4] begin G T C.
std::string chain_file_at_1000()
{
    return golden("chainsmith_1000_at_1000.txt");
}

// The first `length` letters drawn at 1000 seconds: a shorter chain is the
// same draw cut short.
std::string letters_at_1000(int length)
{
    return chain_file_at_1000().substr(CHAIN_FILE_HEADER.size(), static_cast<size_t>(length));
}

std::string saved_output(const std::string &letters)
{
    return CHAINSMITH_PROMPTS + "Generated:\n\n" + letters + "\n\nFile saved.\nPress any key... ";
}

ProgramRun run_chainsmith_at(const std::string &seconds, const std::string &input, const ScratchDir &dir)
{
    return run_program({CHAINSMITH_AT, seconds}, input, dir.path(), 20);
}

bool all_nucleotides(const std::string &letters)
{
    return letters.find_first_not_of("ACGT") == std::string::npos;
}

// A name of exactly `size` characters for the file `leaf`, padded in front
// with "./" so that the file system accepts it whatever its length.
std::string padded_name(int size, const std::string &leaf)
{
    std::string name;
    while (static_cast<int>(name.size() + leaf.size()) + 2 <= size)
        name += "./";
    return name + leaf;
}

// ---- accepted runs ----

struct Accepted {
    const char *name;
    std::string input;
    int length;
    std::string file;  // the name the chain is saved under, in the scratch dir
};

void PrintTo(const Accepted &c, std::ostream *os)
{
    *os << c.name;
}

class ChainsmithAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ChainsmithAccepts, ShowsAndSavesTheChain)
{
    const Accepted &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("chain.txt"), "an older chain that must be replaced\n");
    ProgramRun run = run_chainsmith_at("1000", c.input, dir);

    std::string letters = letters_at_1000(c.length);
    EXPECT_EQ(run.out, saved_output(letters));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file(c.file)), CHAIN_FILE_HEADER + letters + "\n\n");
    EXPECT_TRUE(all_nucleotides(letters));
}

const std::string NAME_999 = padded_name(999, "chain.txt");

INSTANTIATE_TEST_SUITE_P(
    Lengths, ChainsmithAccepts,
    testing::Values(Accepted{"Shortest", "1\nchain.txt\n", 1, "chain.txt"},
                    Accepted{"Longest", "1000\nchain.txt\n", 1000, "chain.txt"},
                    Accepted{"SignedOnOneLine", "  +5 chain.txt", 5, "chain.txt"},
                    Accepted{"NewFile", "7\nfresh.txt\n", 7, "fresh.txt"},
                    Accepted{"NameOf999Characters", "5 " + NAME_999 + "\n", 5, "chain.txt"}),
    [](const testing::TestParamInfo<Accepted> &info) { return std::string(info.param.name); });

// ---- refused runs: nothing is drawn and no file is touched ----

struct Refused {
    const char *name;
    std::string input;
    std::string message;  // what follows the two prompts
};

void PrintTo(const Refused &c, std::ostream *os)
{
    *os << c.name;
}

class ChainsmithRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ChainsmithRefuses, ReportsAndLeavesFilesAlone)
{
    const Refused &c = GetParam();
    ScratchDir dir;
    const std::string old = "Generated DNA chain: \nACGT\n\n";
    write_file(dir.file("chain.txt"), old);
    ProgramRun run = run_chainsmith_at("1000", c.input, dir);

    EXPECT_EQ(run.out, CHAINSMITH_PROMPTS + c.message);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(read_file(dir.file("chain.txt")), old);
    // Nothing else was created: no cut name, no name made of a spilled tail.
    EXPECT_FALSE(file_exists(dir.file("x")));
    EXPECT_FALSE(file_exists(dir.file("cut.txt")));
    EXPECT_FALSE(file_exists(dir.file("cut.txttail")));
    EXPECT_FALSE(file_exists(dir.file("tail")));
}

const std::string WRONG_LENGTH = "Wrong length of DNA chain !\n";
const std::string TOO_LONG = "Filename too long (at most 999 characters)!\n";
// 1003 characters; cut to its room it would name cut.txt.
const std::string OVERLONG = padded_name(999, "cut.txt") + "tail";

INSTANTIATE_TEST_SUITE_P(
    Answers, ChainsmithRefuses,
    testing::Values(Refused{"Zero", "0\nchain.txt\n", WRONG_LENGTH},
                    Refused{"Negative", "-5\nchain.txt\n", WRONG_LENGTH},
                    Refused{"AboveLongest", "1001\nchain.txt\n", WRONG_LENGTH},
                    // The letter stays in the input and becomes the filename.
                    Refused{"Letter", "x\n", WRONG_LENGTH},
                    Refused{"ThirtyDigits", "123456789012345678901234567890\nchain.txt\n", WRONG_LENGTH},
                    // 2^32 + 1 would wrap to the accepted length 1.
                    Refused{"WrapsToOne", "4294967297\nchain.txt\n", WRONG_LENGTH},
                    Refused{"JustAboveInt", "2147483648\nchain.txt\n", WRONG_LENGTH},
                    Refused{"BareMinus", "- chain.txt\n", WRONG_LENGTH},
                    Refused{"InputEndsAtLength", "", WRONG_LENGTH},
                    Refused{"InputEndsAtFilename", "5", FILE_FAILED},
                    Refused{"InputEndsAfterLength", "5\n", FILE_FAILED},
                    Refused{"OverlongName", "5 " + OVERLONG + "\n", TOO_LONG},
                    Refused{"OverlongNameThenMore", "5 " + OVERLONG + " tail\nx\n", TOO_LONG},
                    // The length is judged first.
                    Refused{"WrongLengthAndOverlongName", "0 " + OVERLONG + "\n", WRONG_LENGTH},
                    Refused{"MissingDirectory", "5 no/such/dir/chain.txt\n", FILE_FAILED}),
    [](const testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

TEST(ChainsmithWrite, FullDeviceIsAFailureNotASave)
{
    if (!file_exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ScratchDir dir;
    ProgramRun run = run_chainsmith_at("1000", "5\n/dev/full\n", dir);
    EXPECT_EQ(run.out, CHAINSMITH_PROMPTS + "Generated:\n\n" + letters_at_1000(5) + "\n\nError during writing the file!\n");
    EXPECT_EQ(run.status, 255);
}

// ---- the chain drawn ----

TEST(ChainsmithChain, SameSecondSameChainOtherSecondOtherChain)
{
    ScratchDir dir;
    auto chain_at = [&](const std::string &seconds) {
        run_chainsmith_at(seconds, "1000 chain.txt\n", dir);
        return read_file(dir.file("chain.txt"));
    };
    std::string first = chain_at("1700000000");
    EXPECT_EQ(chain_at("1700000000"), first);
    EXPECT_NE(chain_at("1700000001"), first);
    EXPECT_EQ(chain_at("1000"), chain_file_at_1000());
    EXPECT_EQ(chain_file_at_1000().substr(CHAIN_FILE_HEADER.size(), 12), "GTCGACTGATGT");
}

TEST(GenerateChain, DrawsLettersAndClearsTheRest)
{
    // A guard past the 1000 characters shows any write beyond the buffer.
    std::vector<char> buffer(GEN_CHAIN_ROOM + 16, 'x');
    gen_clock_fix(1000);

    EXPECT_EQ(generate_chain(10, buffer.data()), 0);
    std::string ten(buffer.data(), 10);
    EXPECT_EQ(ten, letters_at_1000(10));
    for (int i = 10; i < GEN_CHAIN_ROOM; ++i)
        ASSERT_EQ(buffer[i], '\0') << "position " << i;

    // Same clock, same letters; a shorter chain is the same draw cut short.
    generate_chain(4, buffer.data());
    EXPECT_EQ(std::string(buffer.data()), ten.substr(0, 4));

    // More than the buffer holds: it is filled and nothing past it is touched.
    generate_chain(1500, buffer.data());
    EXPECT_TRUE(all_nucleotides(std::string(buffer.data(), GEN_CHAIN_ROOM)));
    EXPECT_EQ(std::string(buffer.data() + GEN_CHAIN_ROOM, 16), std::string(16, 'x'));

    gen_clock_fix(-1);
}

// ---- round trip into hybridex ----

TEST(ChainsmithRoundTrip, ReadChainTakesTheChainBack)
{
    for (int length : {5, 1000}) {
        ScratchDir dir;
        run_chainsmith_at("1000", std::to_string(length) + " chain.txt\n", dir);
        std::string letters = letters_at_1000(length);

        std::vector<char> chain(CHAIN_CAPACITY, 'x');
        ASSERT_EQ(read_chain(dir.file("chain.txt").c_str(), chain.data()), length);
        EXPECT_EQ(std::string(chain.data(), static_cast<size_t>(length)), letters);
        EXPECT_EQ(chain[length], '\0');
    }
}

TEST(ChainsmithRoundTrip, HybridexReadsTheFile)
{
    ScratchDir dir;
    ASSERT_EQ(run_chainsmith_at("31337", "200 chain.txt\n", dir).status, 0);
    ProgramRun run = run_program({HYBRIDEX_AT, "31337"}, "chain.txt 0 1\n", dir.path(), 20);
    EXPECT_NE(run.out.find("Reading the DNA chain from the file: chain.txt\nNumber of errors: 0\n"), std::string::npos)
        << run.out;
}

}  // namespace
