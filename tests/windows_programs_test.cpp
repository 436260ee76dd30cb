// The Windows programs of a cross build, run under wine beside these ones:
// chain files written on either platform read the same on both, a whole run
// gives the same bytes once CR LF is read as LF, a full disk is reported,
// and chainsmith's key wait takes one key on a wine console. Skipped when
// there is no Windows build or no wine.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "checked_files.h"
#include "program_runner.h"

namespace {

const std::string WINDOWS_BUILD = WINDOWS_BUILD_DIR;
const std::string CLOCK = "1000000";

std::string windows_program(const std::string &name)
{
    return WINDOWS_BUILD + "/" + name + ".exe";
}

// The command line that starts a Windows program in the build's own prefix.
std::vector<std::string> under_wine(const std::string &exe, const std::vector<std::string> &args = {})
{
    std::vector<std::string> argv = {"/usr/bin/env", "WINEDEBUG=-all", "WINEPREFIX=" + WINDOWS_BUILD + "/wineprefix",
                                     WINE, exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// What the same text is on Windows: every line break written as CR LF.
std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string wine_environment()
{
    return "WINEDEBUG=-all WINEPREFIX='" + WINDOWS_BUILD + "/wineprefix' ";
}

// Starts the prefix's wine server, unless one runs, outside any file size
// limit: a server started by a run under a limit could not write its own
// files. It waits a few seconds for its first program, and ends by itself a
// few seconds after its last one.
void start_wine_server()
{
    std::system((wine_environment() + WINESERVER + " >/dev/null 2>&1").c_str());
}

class WindowsPrograms : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A new prefix is made once, before any test's clock starts.
        if (file_exists(WINE) && !WINDOWS_BUILD.empty() && !file_exists(WINDOWS_BUILD + "/wineprefix"))
            std::system((wine_environment() + WINE + " wineboot --init >/dev/null 2>&1").c_str());
    }

    void SetUp() override
    {
        if (!file_exists(WINE))
            GTEST_SKIP() << "no wine here";
        if (WINDOWS_BUILD.empty() || !file_exists(windows_program("hybridex")))
            GTEST_SKIP() << "no Windows build (configure with -DWINDOWS_BUILD_DIR=<its folder>): \""
                         << WINDOWS_BUILD << "\"";
    }
};

// Both chainsmiths with the same clock: the Windows file is the POSIX one
// with CR LF line ends, and either file gives hybridex on either platform
// the same run.
TEST_F(WindowsPrograms, ChainFilesReadTheSameOnBothPlatforms)
{
    ScratchDir dir;
    ProgramRun posix_made = run_program({CHAINSMITH_AT, CLOCK}, "61 posix.txt\n", dir.path());
    ProgramRun windows_made =
        run_program(under_wine(windows_program("tests/chainsmith_at"), {CLOCK}), "61 windows.txt\n", dir.path());
    ASSERT_EQ(posix_made.status, 0);
    ASSERT_EQ(windows_made.status, 0);
    EXPECT_EQ(windows_made.out, crlf(posix_made.out));
    std::string posix_file = read_file(dir.file("posix.txt"));
    EXPECT_EQ(read_file(dir.file("windows.txt")), crlf(posix_file));

    const std::string answers = "chain.txt 30 3\n\n\n";
    struct Reader {
        const char *name;
        bool windows;
        std::string chain_file;
    } readers[] = {
        {"POSIX hybridex, POSIX chain", false, "posix.txt"},
        {"POSIX hybridex, Windows chain", false, "windows.txt"},
        {"Windows hybridex, POSIX chain", true, "posix.txt"},
        {"Windows hybridex, Windows chain", true, "windows.txt"},
    };
    ProgramRun first{};
    std::string first_results;
    for (const Reader &r : readers) {
        SCOPED_TRACE(r.name);
        ScratchDir own;
        write_file(own.file("chain.txt"), read_file(dir.file(r.chain_file)));
        ProgramRun run = r.windows ? run_program(under_wine(windows_program("tests/hybridex_at"), {CLOCK}), answers,
                                                 own.path())
                                   : run_program({HYBRIDEX_AT, CLOCK}, answers, own.path());
        std::string results = read_file(own.file("OligoLib.txt"));
        EXPECT_EQ(run.status, 0);
        if (&r == readers) {
            first = run;
            first_results = results;
            EXPECT_NE(run.out.find("Compatibility[3]: "), std::string::npos) << run.out;
            continue;
        }
        EXPECT_EQ(run.out, r.windows ? crlf(first.out) : first.out);
        EXPECT_EQ(results, r.windows ? crlf(first_results) : first_results);
    }
}

TEST_F(WindowsPrograms, WholeRunIsTheCheckedOneWithCrlf)
{
    ScratchDir dir;
    write_file(dir.file("chain61.txt"), sample("chain61.txt"));
    ProgramRun run = run_program(under_wine(windows_program("tests/hybridex_at"), {CLOCK}), "chain61.txt 30 3\n\n\n",
                                 dir.path());
    EXPECT_EQ(run.out, crlf(golden("run61.out")));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("OligoLib.txt")), crlf(golden("run61_OligoLib.txt")));
}

// ---- full disks: the file may grow to `limit` bytes, CR LF counted ----

// Seventeen A: every sequenced chain is A throughout whatever the seeds.
const std::string A17(17, 'A');
const std::string ENTRY = crlf("Sequenced DNA[1]: " + A17 + "\nCompatibility: 100.00%\n");
const std::string SAVED = crlf("Read DNA chain: \n" + A17 + "\n\n");
const long ENTRY_BYTES = static_cast<long>(ENTRY.size());
const long RESULTS_BYTES = static_cast<long>((ENTRY + SAVED).size());

struct Fill {
    const char *name;
    long limit;
    bool saved;  // the whole file fits
};

void PrintTo(const Fill &c, std::ostream *os)
{
    *os << c.name;
}

class WindowsResultsFile : public WindowsPrograms, public testing::WithParamInterface<Fill> {};

TEST_P(WindowsResultsFile, FullDiskIsReportedAndEndsWith255)
{
    const Fill &c = GetParam();
    ScratchDir dir;
    write_file(dir.file("a.txt"), "Generated DNA chain: \n" + A17 + "\n\n");
    start_wine_server();
    ProgramRun run = run_program(under_wine(windows_program("hybridex")), "a.txt 0 1\n\n\n", dir.path(), 60, c.limit);
    const std::string failed = "Error during opening the file!\r\n";
    if (c.saved) {
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Press any key... "), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.status, 255);
        ASSERT_GE(run.out.size(), failed.size());
        EXPECT_EQ(run.out.substr(run.out.size() - failed.size()), failed);
        EXPECT_EQ(run.out.find("Press any key"), std::string::npos);
    }
    EXPECT_EQ(read_file(dir.file("OligoLib.txt")), (ENTRY + SAVED).substr(0, static_cast<size_t>(c.limit)));
}

INSTANTIATE_TEST_SUITE_P(Limits, WindowsResultsFile,
                         testing::Values(Fill{"NoRoomAtAll", 0, false}, Fill{"InTheFirstEntry", 30, false},
                                         Fill{"WhenSavingTheChainRead", ENTRY_BYTES + 11, false},
                                         Fill{"LastByteOfTheFile", RESULTS_BYTES - 1, false},
                                         Fill{"ExactlyEnoughRoom", RESULTS_BYTES, true}),
                         [](const testing::TestParamInfo<Fill> &info) { return std::string(info.param.name); });

TEST_F(WindowsPrograms, FullDiskUnderTheChainFileIsReported)
{
    const long chain_bytes = static_cast<long>(crlf("Generated DNA chain: \n12345\n\n").size());
    for (long limit : {0L, 23L, chain_bytes - 1, chain_bytes}) {
        SCOPED_TRACE(limit);
        ScratchDir dir;
        start_wine_server();
        ProgramRun run = run_program(under_wine(windows_program("chainsmith")), "5 chain.txt\n", dir.path(), 60, limit);
        bool fits = limit == chain_bytes;
        EXPECT_EQ(run.status, fits ? 0 : 255);
        EXPECT_NE(run.out.find(fits ? "\r\n\r\nFile saved.\r\n" : "\r\n\r\nError during writing the file!\r\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(read_file(dir.file("chain.txt")).size(), static_cast<size_t>(limit));
    }
}

// ---- the key wait on a wine console ----

// wine gives a program started on a terminal a console of its own, drawn
// on that terminal with escape sequences; the texts are looked for in it.
struct Console {
    int master = -1;
    pid_t pid = -1;
    std::string out;

    bool start(const std::vector<std::string> &argv, const std::string &dir)
    {
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            std::vector<char *> args;
            for (const std::string &a : argv)
                args.push_back(const_cast<char *>(a.c_str()));
            args.push_back(nullptr);
            if (chdir(dir.c_str()) == 0) {
                alarm(60);
                execv(args[0], args.data());
            }
            _exit(127);
        }
        return pid > 0;
    }

    // Reads for up to `ms`, or until `text` shows; false once the program ended.
    bool read_for(int ms, const std::string &text = "")
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (!text.empty() && out.find(text) != std::string::npos)
                return true;
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0 && (got == 0 || errno == EIO))
                return false;
            if (got > 0)
                out.append(buffer, static_cast<size_t>(got));
        }
        return text.empty();
    }

    // The console takes the terminal out of line mode only after it has
    // drawn its first lines; a key typed before that would be cooked by the
    // terminal (Enter arriving as Ctrl-J).
    bool console_ready()
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        struct termios modes {};
        while (tcgetattr(master, &modes) == 0 && (modes.c_lflag & ICANON) != 0) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            read_for(10);
        }
        return true;
    }

    void type(const std::string &keys)
    {
        ASSERT_TRUE(console_ready()) << out;
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // The exit status, or -1 when the program has not ended.
    int status()
    {
        int raw = 0;
        if (pid < 0 || waitpid(pid, &raw, 0) != pid)
            return -1;
        pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

    ~Console()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }
};

TEST_F(WindowsPrograms, KeyWaitTakesOneKeyWithoutEnterOnAConsole)
{
    const struct {
        const char *name;
        const char *length;  // typed, Enter included
        const char *shown;   // what comes before the wait
        int status;
    } cases[] = {
        {"after saving", "5\r", "Press any key...", 0},
        {"after a refused length", "0\r", "Wrong length of DNA chain !", 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Console console;
        ASSERT_TRUE(console.start(under_wine(windows_program("chainsmith")), dir.path()));
        ASSERT_TRUE(console.read_for(30000, "Set length of the DNA chain:")) << console.out;
        console.type(c.length);
        ASSERT_TRUE(console.read_for(10000, "Set filename for the DNA chain:")) << console.out;
        console.type("chain.txt\r");
        ASSERT_TRUE(console.read_for(10000, c.shown)) << console.out;
        // It holds until a key comes, then takes it alone: no Enter, no echo.
        EXPECT_TRUE(console.read_for(1000)) << "ended before a key: " << console.out;
        std::size_t before_key = console.out.size();
        console.type("k");
        EXPECT_FALSE(console.read_for(10000)) << "still waiting after a key: " << console.out;
        EXPECT_EQ(console.status(), c.status);
        EXPECT_EQ(console.out.find('k', before_key), std::string::npos) << console.out;
    }
}

}  // namespace

#endif
