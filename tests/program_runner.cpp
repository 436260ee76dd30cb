// Process plumbing for whole-program tests.
#include "program_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

ProgramRun run_program(const std::vector<std::string> &argv, const std::string &input, const std::string &dir,
                       unsigned limit_seconds, long file_size_limit)
{
    // Input goes through a file so that a program that stops reading early
    // cannot block the test on a full pipe.
    std::string input_path = dir + "/.stdin";
    write_file(input_path, input);

    int out[2];
    if (pipe(out) != 0)
        return {"pipe failed", -1, 0};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(input_path.c_str(), O_RDONLY);
        unlink(input_path.c_str());
        if (in < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in);
        close(out[0]);
        close(out[1]);
        if (file_size_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // ignored signals stay ignored across exec
            struct rlimit limit = {static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        alarm(limit_seconds);  // survives exec: a program that hangs is killed
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    ProgramRun run{{}, -1, 0};
    char buffer[65536];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.max_rss_kb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ScratchDir::ScratchDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/oligo-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", path_.c_str());
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}
