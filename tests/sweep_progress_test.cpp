// The progress line: drawn in place on standard error when it is a
// terminal, never when it is not or with --quiet, and never in the data.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sweep_support.h"

namespace {

const std::string C200 = std::string(SAMPLES_DIR) + "/chain200.txt";

// Runs the sweep with standard error on a terminal and standard output in
// `out_path`; returns what the terminal showed.
std::string run_on_terminal(const std::vector<std::string> &args, const std::string &out_path, int &status)
{
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        std::vector<char *> argv = {const_cast<char *>(SWEEP)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        alarm(60);
        execv(SWEEP, argv.data());
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    ssize_t got;
    while ((got = read(master, buffer, sizeof buffer)) > 0)  // EIO once the child has gone
        shown.append(buffer, static_cast<std::size_t>(got));
    close(master);
    waitpid(pid, &status, 0);
    return shown;
}

TEST(SweepProgress, OneLineRedrawnOnATerminalOnly)
{
    ScratchDir dir;
    std::vector<std::string> args = {"--chain", C200, "--errors", "0,50", "--tables", "3", "--repetitions", "2",
                                     "--seed", "5", "--jobs", "2"};
    int status = -1;
    std::string shown = run_on_terminal(args, dir.file("rows.csv"), status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_NE(shown.find("\r6/6 tables, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" repetitions/s, 0:00:00 left"), std::string::npos) << shown;
    // One line: redrawn with carriage returns, ended once.
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;
    std::string rows = read_file(dir.file("rows.csv"));
    // No progress line in the rows (whose header names sweep_tables).
    EXPECT_EQ(rows.find(" tables, "), std::string::npos);

    args.push_back("--quiet");
    EXPECT_EQ(run_on_terminal(args, dir.file("quiet.csv"), status), "");
    EXPECT_EQ(read_file(dir.file("quiet.csv")), rows);
    SweepRun piped = run_sweep_program(args, dir.path());
    EXPECT_EQ(piped.err, "");
    args.pop_back();
    piped = run_sweep_program(args, dir.path());
    EXPECT_EQ(piped.err, "");
}

}  // namespace
