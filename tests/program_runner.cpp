// Process plumbing for whole-program tests.
#include "program_runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// POSIX status of a program ended by alarm(2), given to one that overran.
constexpr DWORD KILLED_AFTER_LIMIT = 128 + 14;

// One argument as the C runtime's command-line splitting reads it back:
// quoted when it holds a blank or a quote, backslashes doubled before a quote.
std::string quoted(const std::string &arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');
    return q + '"';
}

// Text written in the runtime's text mode ends its lines with CR LF; the
// expectations are written, as on POSIX, with LF alone.
std::string from_text_mode(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return text;
}

std::string drain(HANDLE pipe)
{
    std::string out;
    char buffer[65536];
    DWORD got;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
    return out;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string> &argv, const std::string &input, const std::string &dir,
                       unsigned limit_seconds, long file_size_limit)
{
    // Windows has no limit on the size of a process's files: the callers that
    // need one skip on Windows, and a run asked for one is refused here.
    if (file_size_limit >= 0)
        return {"no file size limit on Windows", -1, 0};
    std::string input_path = dir + "/.stdin";
    write_file(input_path, input);

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in = CreateFileA(input_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherited,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE out_read = nullptr;
    HANDLE out_write = nullptr;
    if (in == INVALID_HANDLE_VALUE || !CreatePipe(&out_read, &out_write, &inherited, 0))
        return {"pipe failed", -1, 0};
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);  // the child must not hold its own pipe open

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out_write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string command;
    for (const std::string &a : argv)
        command += (command.empty() ? "" : " ") + quoted(a);
    PROCESS_INFORMATION process{};
    auto start = std::chrono::steady_clock::now();
    BOOL started = CreateProcessA(argv[0].c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                                  &startup, &process);
    CloseHandle(out_write);
    CloseHandle(in);
    if (!started) {
        CloseHandle(out_read);
        DeleteFileA(input_path.c_str());
        return {"CreateProcess failed", 127, 0};
    }

    ProgramRun run{{}, -1, 0};
    std::thread reader([&run, out_read] { run.out = drain(out_read); });
    if (WaitForSingleObject(process.hProcess, limit_seconds * 1000) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, KILLED_AFTER_LIMIT);  // a program that hangs is killed
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    reader.join();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // As a POSIX shell sees it: exit(-1) is 255 there, 0xFFFFFFFF here.
    run.status = static_cast<int>(code & 0xFF);
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
        run.max_rss_kb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(out_read);
    DeleteFileA(input_path.c_str());
    run.out = from_text_mode(run.out);
    return run;
}

ScratchDir::ScratchDir()
{
    char base[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH)
        std::abort();
    static std::atomic<unsigned> made{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = std::string(base) + "oligo-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(made++);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
    }
    std::abort();
}

ScratchDir::~ScratchDir()
{
    std::error_code failed;
    std::filesystem::remove_all(path_, failed);
    if (failed)
        std::fprintf(stderr, "could not remove %s\n", path_.c_str());
}

bool file_exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

#else

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

ProgramRun run_program(const std::vector<std::string> &argv, const std::string &input, const std::string &dir,
                       unsigned limit_seconds, long file_size_limit)
{
    RunSetup setup;
    setup.limit_seconds = limit_seconds;
    setup.file_size_limit = file_size_limit;
    return run_program_with(argv, input, dir, setup);
}

namespace {

// Writes `input`, then `endless` over and over, into `fd` until the reader
// goes away; runs in a process of its own.
[[noreturn]] void feed_endlessly(int fd, const std::string &input, const std::string &endless)
{
    std::string block;
    while (block.size() < 65536)
        block += endless;
    bool open = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    while (open)
        open = write(fd, block.data(), block.size()) > 0;
    _exit(0);
}

// Standard input of the program, opened in the child.
int open_input(const RunSetup &setup, const std::string &input_path, int endless_read)
{
    if (!setup.endless_input.empty())
        return endless_read;
    if (!setup.input_path.empty())
        return open(setup.input_path.c_str(), O_RDONLY);
    int in = open(input_path.c_str(), O_RDONLY);
    unlink(input_path.c_str());
    return in;
}

// Everything between fork and exec: descriptors, limits, the alarm.
[[noreturn]] void start_child(const std::vector<std::string> &argv, const std::string &dir, const RunSetup &setup,
                              int in, int out)
{
    if (in < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
    dup2(in, STDIN_FILENO);
    close(in);
    if (!setup.output_path.empty()) {
        int to = open(setup.output_path.c_str(), O_WRONLY);
        if (to < 0)
            _exit(126);
        dup2(to, STDOUT_FILENO);
        close(to);
    } else if (!setup.close_output) {
        dup2(out, STDOUT_FILENO);
    }
    close(out);
    if (setup.close_output)
        close(STDOUT_FILENO);
    if (setup.close_errors)
        close(STDERR_FILENO);
    if (setup.file_size_limit >= 0) {
        signal(SIGXFSZ, SIG_IGN);  // ignored signals stay ignored across exec
        struct rlimit limit = {static_cast<rlim_t>(setup.file_size_limit), static_cast<rlim_t>(setup.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (setup.address_space_limit >= 0) {
        struct rlimit limit = {static_cast<rlim_t>(setup.address_space_limit),
                               static_cast<rlim_t>(setup.address_space_limit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    alarm(setup.limit_seconds);  // survives exec: a program that hangs is killed
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace

ProgramRun run_program_with(const std::vector<std::string> &argv, const std::string &input, const std::string &dir,
                            const RunSetup &setup)
{
    // Input goes through a file so that a program that stops reading early
    // cannot block the test on a full pipe; endless input comes from a
    // feeder process that ends when the program does.
    std::string input_path = dir + "/.stdin";
    if (setup.input_path.empty() && setup.endless_input.empty())
        write_file(input_path, input);

    int out[2];
    if (pipe(out) != 0)
        return {"pipe failed", -1, 0};
    int endless[2] = {-1, -1};
    pid_t feeder = -1;
    if (!setup.endless_input.empty()) {
        if (pipe(endless) != 0) {
            close(out[0]);
            close(out[1]);
            return {"pipe failed", -1, 0};
        }
        feeder = fork();
        if (feeder == 0) {
            close(out[0]);
            close(out[1]);
            close(endless[0]);
            feed_endlessly(endless[1], input, setup.endless_input);
        }
        close(endless[1]);
    }

    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        start_child(argv, dir, setup, open_input(setup, input_path, endless[0]), out[1]);
    }
    close(out[1]);
    if (endless[0] >= 0)
        close(endless[0]);

    ProgramRun run{{}, -1, 0};
    int status = 0;
    struct rusage usage {};
    bool reading = true;
    bool reaped = false;
    bool signalled = setup.terminate_after_ms < 0;
    char buffer[65536];
    while (!reaped) {
        int wait_ms = -1;
        if (!signalled) {
            auto left = std::chrono::milliseconds(setup.terminate_after_ms) -
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            if (left.count() <= 0 && !setup.terminate_once_exists.empty() &&
                access(setup.terminate_once_exists.c_str(), F_OK) != 0) {
                wait_ms = 10;
            } else if (left.count() <= 0) {
                kill(pid, setup.terminate_signal);
                signalled = true;
            } else {
                wait_ms = static_cast<int>(left.count());
            }
        }
        if (reading) {
            struct pollfd ready = {out[0], POLLIN, 0};
            if (poll(&ready, 1, wait_ms) > 0) {
                ssize_t got = read(out[0], buffer, sizeof buffer);
                if (got > 0)
                    run.out.append(buffer, static_cast<size_t>(got));
                else
                    reading = false;
            }
        } else if (signalled) {
            reaped = wait4(pid, &status, 0, &usage) == pid;
            break;
        } else {
            // Output is done but the signal is still due: end early if the
            // program has.
            reaped = wait4(pid, &status, WNOHANG, &usage) == pid;
            if (!reaped)
                usleep(1000);
        }
    }
    close(out[0]);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (feeder > 0)
        waitpid(feeder, nullptr, 0);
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

bool file_exists(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

#endif

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(file), (std::istreambuf_iterator<char>()));
#ifdef _WIN32
    return from_text_mode(bytes);  // the files the programs write are text, with CR LF line ends
#else
    return bytes;
#endif
}
