// The hybridex dialogue driven through standard input, as a script drives it:
// prompts, refusals, exit statuses and the chain read.
#include <gtest/gtest.h>

#include <string>

#include "console_texts.h"
#include "program_runner.h"

namespace {

// Runs hybridex as a separate program with its clock fixed, feeds it one input string per case and
// compares the whole output and the exit status. Refused answers end with status 255, while
// accepted ones run on to the library stage, which stops with NO_LIBRARY and status 0. The number
// of errors printed on the way shows which percentage was read; the number of repetitions is never
// shown, so cases can only tell whether it was accepted.
std::string cannot_open(const std::string &name)
{
    return "Reading the DNA chain from the file: " + name + "\nCannot open file for reading: " + name + "\n";
}

struct DialogueCase {
    const char *name;
    std::string input;
    std::string after_prompts;
    int status;
};

class Dialogue : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override
    {
        // Chains without any 30 degree oligo: the run stops at the library
        // stage, right after the dialogue.
        write_file(dir.file("g7.txt"), "Generated DNA chain: \nGCGCGCG\n\n");
        // At 4 degrees a letter, pieces of this chain measure 28 or 32 but never 30. The 95
        // letters make rounding visible: 10 % is 9.5, reported as 9.
        write_file(dir.file("g95.txt"), CHAIN_FILE_HEADER + std::string(95, 'G') + "\n\n");
        // The longest name the dialogue accepts, used by the filename test. Its first line differs
        // from the usual header, which the reader skips whatever it says.
        write_file(dir.file(std::string(99, 'n')), "header\nGCGCGCG\n");
    }

    void check(const DialogueCase &c)
    {
        SCOPED_TRACE(c.name);
        ProgramRun run = run_program({HYBRIDEX_AT, "1000000"}, c.input, dir.path());
        // All three prompts come out before any verdict, even when the input ends early, so every
        // expected text starts after the third.
        EXPECT_EQ(run.out, HYBRIDEX_BANNER + HYBRIDEX_PROMPTS + c.after_prompts);
        EXPECT_EQ(run.status, c.status);
    }
};

TEST_F(Dialogue, ChecksTheNumbersBeforeTheFile)
{
    // Error counts are cut to whole numbers: 99 % of 7 letters is 6.93, giving 6, and 50 % is 3.5,
    // giving 3. 4294967297 is 2^32 + 1, which would wrap to an acceptable 1 if it were cut to 32
    // bits.
    const DialogueCase cases[] = {
        {"percentage 99 accepted", "g7.txt 99 1\n", reading("g7.txt", 6) + NO_LIBRARY, 0},
        {"percentage 0 accepted", "g7.txt 0 1\n", reading("g7.txt", 0) + NO_LIBRARY, 0},
        {"percentage 100 refused", "g7.txt 100 1\n", "Wrong percentage!\n", 255},
        {"percentage -1 refused", "g7.txt -1 1\n", "Wrong percentage!\n", 255},
        {"only the percentage is reported", "g7.txt 100 0\n", "Wrong percentage!\n", 255},
        {"repetitions 0 refused", "g7.txt 50 0\n", "Wrong loop number!\n", 255},
        {"repetitions -3 refused", "g7.txt 50 -3\n", "Wrong loop number!\n", 255},
        {"the file is not opened before the checks", "missing.txt 50 0\n", "Wrong loop number!\n", 255},
        {"largest int repetitions accepted", "g7.txt 50 2147483647\n", reading("g7.txt", 3) + NO_LIBRARY, 0},
        {"a percentage past int is out of range", "g7.txt 2147483648 1\n", "Wrong percentage!\n", 255},
        {"30 digits of percentage", "g7.txt 123456789012345678901234567890 1\n", "Wrong percentage!\n", 255},
        {"30 digits of repetitions", "g7.txt 5 123456789012345678901234567890\n", "Wrong loop number!\n", 255},
        {"-30 digits of repetitions", "g7.txt 5 -123456789012345678901234567890\n", "Wrong loop number!\n", 255},
        {"repetitions just past int", "g7.txt 5 2147483648\n", "Wrong loop number!\n", 255},
        {"repetitions wrapping to 1 in 32 bits", "g7.txt 5 4294967297\n", "Wrong loop number!\n", 255},
        {"errors truncated", "g95.txt 10 1\n", reading("g95.txt", 9) + NO_LIBRARY, 0},
        {"percentage 50 of 7 letters", "g7.txt 50 1\n", reading("g7.txt", 3) + NO_LIBRARY, 0},
        {"answers on separate lines", "g7.txt\n\n 50\n\t1\n", reading("g7.txt", 3) + NO_LIBRARY, 0},
    };
    for (const DialogueCase &c : cases)
        check(c);
}

TEST_F(Dialogue, InputThatIsNoNumberLeavesTheDefaults)
{
    // An unread percentage counts as 0 errors, and unread repetitions keep a value that passes the
    // check.
    const DialogueCase cases[] = {
        // The letter stays waiting, so the repetitions read stops at it too.
        {"letter for the percentage", "g7.txt x 3\n", reading("g7.txt", 0) + NO_LIBRARY, 0},
        {"letter for the repetitions", "g7.txt 50 x\n", reading("g7.txt", 3) + NO_LIBRARY, 0},
        {"a sign alone", "g7.txt - 1\n", reading("g7.txt", 0) + NO_LIBRARY, 0},
        {"a sign before a letter", "g7.txt 50 +y\n", reading("g7.txt", 3) + NO_LIBRARY, 0},
    };
    for (const DialogueCase &c : cases)
        check(c);
}

TEST_F(Dialogue, EndOfInputAtAnyPromptEndsWithoutWaiting)
{
    // The last case has no line break after its answers, so the pause that follows the refusal
    // meets the end of input at once.
    const DialogueCase cases[] = {
        {"at the filename", "", cannot_open(""), 255},
        {"at the percentage", "g7.txt", reading("g7.txt", 0) + NO_LIBRARY, 0},
        {"at the repetitions", "g7.txt 50", reading("g7.txt", 3) + NO_LIBRARY, 0},
        {"before the pause reads", "g7.txt 100 1", "Wrong percentage!\n", 255},
    };
    for (const DialogueCase &c : cases)
        check(c);
}

TEST_F(Dialogue, FilenameIsBoundedAndAMissingFileRefused)
{
    const std::string longest(99, 'n');
    const std::string overlong(10000, 'n');
    // The last case shows both the order of checks and that the long name is consumed whole. Were
    // its tail left waiting, the percentage read would stop at a letter and keep 0, and the
    // complaint would be about the filename instead of the 100.
    const DialogueCase cases[] = {
        {"missing file", "missing.txt 10 1\n", cannot_open("missing.txt"), 255},
        {"a directory", ". 10 1\n", cannot_open("."), 255},
        {"99 characters fit", longest + " 50 1\n", reading(longest, 3) + NO_LIBRARY, 0},
        {"100 characters are refused", std::string(100, 'n') + " 50 1\n",
         "Filename too long (at most 99 characters)!\n", 255},
        {"10000 characters are refused", overlong + " 50 1\n", "Filename too long (at most 99 characters)!\n", 255},
        // The tail of the name does not spill into the percentage.
        {"the next answer is read whole", overlong + " 100 1\n", "Wrong percentage!\n", 255},
    };
    for (const DialogueCase &c : cases)
        check(c);
}

}  // namespace
