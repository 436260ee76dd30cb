// POSIX and Windows branches of the sweep's operating-system seam.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program; posix_spawnp is given it so that the child gets
// the same environment.
extern char **environ;
#endif

namespace {

// The paths the interrupt handler removes, set up before it can run: a
// handler may only touch plain memory and call what is safe in a signal.
constexpr int INTERRUPT_FILES = 8;
// Counts the terminating zero, so the longest path kept has 4095 bytes.
constexpr std::size_t INTERRUPT_PATH = 4096;
char interrupt_paths[INTERRUPT_FILES][INTERRUPT_PATH];
// Nonzero marks a slot whose path the handler should remove. This type can be written by the
// program and read by a handler without being seen half changed.
volatile std::sig_atomic_t interrupt_used[INTERRUPT_FILES];

extern "C" void remove_and_stop(int signal_number)
{
    for (int i = 0; i < INTERRUPT_FILES; ++i)
        if (interrupt_used[i] != 0)
#ifdef _WIN32
            _unlink(interrupt_paths[i]);
#else
            unlink(interrupt_paths[i]);
#endif
    // With the default action restored, raising the signal again ends the process by that signal,
    // so the parent sees an interruption and not an ordinary exit.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

#ifdef _WIN32
// _spawnvp joins its arguments into one command line that the child splits
// again, so each argument is quoted the way the C runtime splits it.
std::string quoted_argument(const std::string &arg)
{
    // An empty argument must be quoted too, or it would vanish from the joined command line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: there they are doubled and one more escapes
        // the quote, so one backslash and a quote become three backslashes and a quote. Before any
        // other character they stay as they are.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes come before the closing quote and are doubled so that they do not
    // escape it: two at the end become four.
    out.append(2 * backslashes, '\\');
    return out + "\"";
}
#endif

}  // namespace

bool stderr_is_terminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int run_program_to_file(const std::vector<std::string> &argv, const std::string &output_path)
{
    if (argv.empty())
        return PROGRAM_NOT_STARTED;
    // Sends out text still buffered for standard output before descriptor 1 is pointed at the file
    // in the Windows branch.
    std::fflush(stdout);
#ifdef _WIN32
    int out = _open(output_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (out < 0)
        return PROGRAM_NOT_STARTED;
    std::vector<std::string> quoted;
    for (const std::string &a : argv)
        quoted.push_back(quoted_argument(a));
    std::vector<const char *> args;
    for (const std::string &a : quoted)
        args.push_back(a.c_str());
    args.push_back(nullptr);
    // The child inherits standard output, so it is pointed at the file for
    // the time of the call.
    int saved = _dup(1);
    _dup2(out, 1);
    _close(out);
    intptr_t status = _spawnvp(_P_WAIT, argv[0].c_str(), args.data());
    // Saved at once, because restoring descriptor 1 may change errno before it is examined.
    int spawn_errno = errno;
    _dup2(saved, 1);
    _close(saved);
    if (status == -1)
        return spawn_errno == ENOENT ? PROGRAM_NOT_FOUND : PROGRAM_NOT_STARTED;
    return static_cast<int>(status);
#else
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return PROGRAM_NOT_STARTED;
    // The file is opened in the child, so this process's own standard output is never redirected.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0666);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    // The argument list has no count; the null pointer marks its end.
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why the result is compared with
    // ENOENT and errno is not read.
    int started = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return started == ENOENT ? PROGRAM_NOT_FOUND : PROGRAM_NOT_STARTED;
    int status = 0;
    // A signal handled during the wait interrupts it without the child having ended, so the wait
    // is repeated.
    while (waitpid(pid, &status, 0) == -1)
        if (errno != EINTR)
            return PROGRAM_NOT_STARTED;
    // exec failing after the spawn (an implementation that cannot report it
    // earlier) ends the child with 127, as a shell reports a missing command.
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 127 ? PROGRAM_NOT_FOUND : WEXITSTATUS(status);
    // A child ended by a signal has no exit status; as in a shell, signal 9 gives 137.
    return 128 + WTERMSIG(status);
#endif
}

std::FILE *create_new_file(const std::string &path)
{
#ifdef _WIN32
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
    // O_EXCL makes the check and the creation one step, so two processes cannot both get the same
    // name. The EEXIST it sets tells OutputFile::open to try the next one.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE *file = fdopen(fd, "w");
    // fdopen takes over the descriptor only when it succeeds; otherwise it must be closed here.
    if (file == nullptr)
        close(fd);
    return file;
#endif
}

bool replace_file(const std::string &from, const std::string &to)
{
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    // POSIX rename replaces an existing target in one step, so a reader finds either the old file
    // or the new one. Both names must be on the same file system, as a temporary beside its target
    // normally is.
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool is_special_file(const std::string &path)
{
    struct stat info;
    // A path that does not exist yet counts as not special, so a new output goes through a
    // temporary file. stat follows links, so a link to a device counts as the device.
    if (stat(path.c_str(), &info) != 0)
        return false;
    return (info.st_mode & S_IFMT) != S_IFREG;
}

bool make_folder(const std::string &path)
{
#ifdef _WIN32
    int made = _mkdir(path.c_str());
#else
    int made = mkdir(path.c_str(), 0777);
#endif
    if (made == 0)
        return true;
    // mkdir also fails when the name is taken; that is success if a folder has it, but not if a
    // regular file does.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

unsigned long process_id()
{
#ifdef _WIN32
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(getpid());
#endif
}

bool sync_file(std::FILE *file)
{
    // fsync covers only what the system already holds, so the C library's buffer has to be handed
    // over first.
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0 || errno == EINVAL;  // EINVAL: a pipe or device, nothing to sync
#endif
}

bool cut_file(std::FILE *file, long long size)
{
    // Bytes still buffered could otherwise reach the file after the cut and lengthen it again.
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _chsize_s(_fileno(file), size) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
#endif
}

void remove_on_interrupt(const std::string &path)
{
    if (path.size() >= INTERRUPT_PATH)
        return;  // too long to keep; the file is left behind if interrupted
    // Takes the first free slot; when all eight are in use the path is not registered.
    for (int i = 0; i < INTERRUPT_FILES; ++i)
        if (interrupt_used[i] == 0) {
            // The path is copied before the slot is marked, since the handler trusts the path of
            // any marked slot.
            std::memcpy(interrupt_paths[i], path.c_str(), path.size() + 1);
            interrupt_used[i] = 1;
            std::signal(SIGINT, remove_and_stop);
            std::signal(SIGTERM, remove_and_stop);
            return;
        }
}

void forget_on_interrupt(const std::string &path)
{
    // Clearing the mark is enough to free the slot. A path that was never registered matches
    // nothing, so commit can call this for every kind of output.
    for (int i = 0; i < INTERRUPT_FILES; ++i)
        if (interrupt_used[i] != 0 && path == interrupt_paths[i])
            interrupt_used[i] = 0;
}

long long file_size(const std::string &path)
{
#ifdef _WIN32
    struct _stat64 info;
    if (_stat64(path.c_str(), &info) != 0)
        return -1;
#else
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return -1;
#endif
    return static_cast<long long>(info.st_size);
}
