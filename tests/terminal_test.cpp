// Both programs on a real (pseudo-)terminal, typed at as a person types:
// chainsmith's key wait takes one key without Enter and without echo and
// puts the terminal back as it found it, also when Ctrl-C ends the wait;
// hybridex holds at its pause reads until Enter is pressed.
#include <gtest/gtest.h>

#ifdef _WIN32

// A Windows console cannot be driven from a test the way a pseudo-terminal
// can; chainsmith's console key wait is tried from the POSIX build instead,
// under wine on a pseudo-terminal.
TEST(Terminal, NeedsAPseudoTerminal)
{
    GTEST_SKIP() << "pseudo-terminals and signals are POSIX only";
}

#else

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "checked_files.h"
#include "program_runner.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WAIT_MS = 10000;  // for anything the program should do soon

// A program started on the slave side of a new pseudo-terminal; the test
// holds the master side. Everything the program writes collects in `out`.
struct Terminal {
    int master = -1;
    pid_t pid = -1;
    std::string out;
};

bool start(Terminal &t, const std::vector<std::string> &argv, const std::string &dir)
{
    struct winsize size {};
    size.ws_row = 40;
    size.ws_col = 100;
    t.pid = forkpty(&t.master, nullptr, nullptr, &size);
    if (t.pid < 0)
        return false;
    if (t.pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        alarm(60);  // a program that is never answered cannot outlive the test
        execv(args[0], args.data());
        _exit(127);
    }
    return true;
}

// Reads what is waiting, for at most `ms`; false once the slave side is
// closed (the program ended) and nothing is left to read.
bool read_some(Terminal &t, int ms)
{
    struct pollfd p = {t.master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return true;
    char buffer[4096];
    ssize_t got = read(t.master, buffer, sizeof buffer);
    if (got <= 0)
        return !(got == 0 || errno == EIO);
    t.out.append(buffer, static_cast<size_t>(got));
    return true;
}

int elapsed_ms(Clock::time_point since)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Waits until the output holds `text` at or after `from`.
bool read_until(Terminal &t, const std::string &text, size_t from = 0)
{
    auto start_time = Clock::now();
    while (t.out.find(text, from) == std::string::npos) {
        if (elapsed_ms(start_time) > WAIT_MS || !read_some(t, 50))
            return t.out.find(text, from) != std::string::npos;
    }
    return true;
}

// Reads everything up to the program's end.
void read_to_end(Terminal &t)
{
    auto start_time = Clock::now();
    while (elapsed_ms(start_time) < WAIT_MS && read_some(t, 50)) {
    }
}

// The exit status, or -1 when the program has not ended within `ms`.
int wait_end(Terminal &t, int ms, int *raw_status = nullptr)
{
    auto start_time = Clock::now();
    for (;;) {
        int status = 0;
        pid_t done = waitpid(t.pid, &status, WNOHANG);
        if (done == t.pid) {
            t.pid = -1;
            if (raw_status != nullptr)
                *raw_status = status;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (elapsed_ms(start_time) > ms)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// True when, for `ms`, the program neither ends nor writes anything.
bool holds_still(Terminal &t, int ms)
{
    size_t seen = t.out.size();
    auto start_time = Clock::now();
    while (elapsed_ms(start_time) < ms) {
        read_some(t, 20);
        int status = 0;
        if (waitpid(t.pid, &status, WNOHANG) == t.pid) {
            t.pid = -1;
            return false;
        }
    }
    return t.out.size() == seen;
}

void finish(Terminal &t)
{
    if (t.pid > 0) {
        kill(t.pid, SIGKILL);
        waitpid(t.pid, nullptr, 0);
        t.pid = -1;
    }
    if (t.master >= 0)
        close(t.master);
    t.master = -1;
}

void type(Terminal &t, const std::string &keys)
{
    ASSERT_EQ(write(t.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

struct Settings {
    bool read = false;
    struct termios modes {};
};

// The terminal's settings as seen from the master side, which shares them.
Settings settings_of(const Terminal &t)
{
    Settings s;
    s.read = tcgetattr(t.master, &s.modes) == 0;
    return s;
}

bool same_settings(const Settings &a, const Settings &b)
{
    return a.read && b.read && a.modes.c_iflag == b.modes.c_iflag && a.modes.c_oflag == b.modes.c_oflag &&
           a.modes.c_cflag == b.modes.c_cflag && a.modes.c_lflag == b.modes.c_lflag &&
           std::memcmp(a.modes.c_cc, b.modes.c_cc, sizeof a.modes.c_cc) == 0 &&
           cfgetispeed(&a.modes) == cfgetispeed(&b.modes) && cfgetospeed(&a.modes) == cfgetospeed(&b.modes);
}

// Waits until the program has put the terminal into its key-wait mode: no
// line editing, no echo.
bool waits_for_a_key(const Terminal &t)
{
    auto start_time = Clock::now();
    while (elapsed_ms(start_time) < WAIT_MS) {
        Settings s = settings_of(t);
        if (s.read && (s.modes.c_lflag & ICANON) == 0 && (s.modes.c_lflag & ECHO) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// ---- chainsmith's key wait ----

struct KeyCase {
    const char *name;
    std::string length;   // typed, Enter included
    std::string message;  // the last text before the wait
    std::string key;      // what is pressed at the wait
    int status;           // exit status, or the signal that ended the program
    bool by_signal;
    bool saved;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChainsmithKeyWait : public testing::TestWithParam<KeyCase> {};

TEST_P(ChainsmithKeyWait, TakesOneKeyAndLeavesTheTerminalAsItWas)
{
    const KeyCase &c = GetParam();
    ScratchDir dir;
    Terminal t;
    ASSERT_TRUE(start(t, {CHAINSMITH}, dir.path()));
    Settings before = settings_of(t);

    EXPECT_TRUE(read_until(t, "Set length of the DNA chain: "));
    type(t, c.length);
    EXPECT_TRUE(read_until(t, "Set filename for the DNA chain: "));
    type(t, "chain.txt\r");
    EXPECT_TRUE(read_until(t, c.message));
    ASSERT_TRUE(waits_for_a_key(t)) << t.out;
    size_t at_wait = t.out.find(c.message) + c.message.size();

    type(t, c.key);  // no Enter after it
    read_to_end(t);
    int raw = 0;
    wait_end(t, WAIT_MS, &raw);
    if (c.by_signal) {
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == c.status) << t.out;
    } else {
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == c.status) << t.out;
    }
    // Nothing after the text: the key was not echoed.
    EXPECT_EQ(t.out.substr(at_wait), "");
    EXPECT_TRUE(same_settings(before, settings_of(t)));
    EXPECT_EQ(file_exists(dir.file("chain.txt")), c.saved);
    if (c.saved) {
        std::string file = read_file(dir.file("chain.txt"));
        EXPECT_EQ(file.size(), std::string("Generated DNA chain: \n").size() + 5 + 2) << file;
    }
    finish(t);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChainsmithKeyWait,
    testing::Values(KeyCase{"LetterAfterSaving", "5\r", "File saved.\r\nPress any key... ", "k", 0, false, true},
                    KeyCase{"EnterAfterSaving", "5\r", "File saved.\r\nPress any key... ", "\r", 0, false, true},
                    KeyCase{"LetterAfterARefusedLength", "0\r", "Wrong length of DNA chain !\r\n", "k", 255, false,
                            false},
                    KeyCase{"CtrlCAfterSaving", "5\r", "File saved.\r\nPress any key... ", "\x03", SIGINT, true,
                            true},
                    KeyCase{"CtrlCAfterARefusedLength", "0\r", "Wrong length of DNA chain !\r\n", "\x03", SIGINT,
                            true, false}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

// ---- hybridex's pause reads ----

TEST(HybridexOnATerminal, HoldsAtEachPauseUntilEnter)
{
    ScratchDir dir;
    write_file(dir.file("chain.txt"), sample("chain200.txt"));
    Terminal t;
    ASSERT_TRUE(start(t, {HYBRIDEX_AT, "1000000"}, dir.path()));

    EXPECT_TRUE(read_until(t, "Set filename of the DNA chain: "));
    type(t, "chain.txt\r");
    EXPECT_TRUE(read_until(t, "Set integer percentage of positive errors: "));
    type(t, "10\r");
    EXPECT_TRUE(read_until(t, "Set number of repetitions: "));
    type(t, "2\r");

    // The line break after the last answer is taken by the first pause read;
    // the second one waits for the user.
    ASSERT_TRUE(read_until(t, "Sequenced DNA[2]: ")) << t.out;
    ASSERT_TRUE(read_until(t, "\r\n", t.out.find("Sequenced DNA[2]: "))) << t.out;
    EXPECT_TRUE(holds_still(t, 500)) << t.out;
    EXPECT_EQ(t.out.find("Saving results"), std::string::npos);

    type(t, "\r");
    EXPECT_TRUE(read_until(t, "Saving results...\r\n")) << t.out;
    EXPECT_TRUE(read_until(t, "\r\n\r\nPress any key... ")) << t.out;
    EXPECT_TRUE(holds_still(t, 300)) << t.out;

    type(t, "\r");
    read_to_end(t);
    EXPECT_EQ(wait_end(t, WAIT_MS), 0) << t.out;
    // All that follows the last text is the terminal's echo of Enter.
    const std::string last = "Press any key... ";
    EXPECT_EQ(t.out.substr(t.out.rfind(last) + last.size()), "\r\n");
    std::string results = read_file(dir.file("OligoLib.txt"));
    EXPECT_NE(results.find("Sequenced DNA[2]: "), std::string::npos);
    EXPECT_NE(results.find("Read DNA chain: \n"), std::string::npos);
    finish(t);
}

}  // namespace

#endif
