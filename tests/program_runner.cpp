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
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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
