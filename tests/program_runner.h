// Runs a built program the way a script does: standard input from a file,
// standard output captured, in a working directory of the test's own.
// On Windows the program is started through the process API, and the text
// it writes (its output, the files read back) has its CR LF line ends read
// as LF, so that the same expectations hold on both platforms.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>

// POSIX's mkdir, for the tests that make directories; modes mean nothing here.
inline int mkdir(const char *path, unsigned /*mode*/)
{
    return _mkdir(path);
}
#endif

struct ProgramRun {
    std::string out;  // every byte written to standard output
    int status;       // exit status as a POSIX shell sees it (its low byte); 128 + signal when killed
    long max_rss_kb = 0;  // peak resident memory of the program, in kilobytes
    double seconds = 0;   // from start to end
};

// Runs `argv` in `dir` with `input` as standard input (closed after it), and
// kills it after `limit_seconds`. A `file_size_limit` of 0 or more makes
// writes past that many bytes fail with EFBIG, as on a full disk (the signal
// that would otherwise kill the program is ignored); Windows has no such
// limit, and there such a run fails at once with status -1.
ProgramRun run_program(const std::vector<std::string> &argv, const std::string &input, const std::string &dir,
                       unsigned limit_seconds = 60, long file_size_limit = -1);

// Hostile surroundings for run_program_with; the defaults are run_program's.
struct RunSetup {
    unsigned limit_seconds = 60;    // the program is killed (SIGALRM) after this
    long file_size_limit = -1;      // as for run_program
    long address_space_limit = -1;  // bytes of address space the program may map, or -1 for no limit
    std::string input_path;         // when set, standard input is this file (such as /dev/zero) and `input` unused
    std::string endless_input;      // when set, standard input is `input`, then this text again and again without end
    std::string output_path;        // when set, standard output goes to this file (such as /dev/full), not captured
    bool close_output = false;      // standard output closed, not captured
    bool close_errors = false;      // standard error closed
    int terminate_after_ms = -1;    // when 0 or more, SIGTERM is sent this many milliseconds after the start
    int terminate_signal = SIGTERM; // or this signal instead (SIGKILL: a run that cannot clean up)
    // When set, the signal waits past terminate_after_ms until this file
    // exists, so that it meets the run at a known point whatever the load.
    std::string terminate_once_exists;
};

ProgramRun run_program_with(const std::vector<std::string> &argv, const std::string &input, const std::string &dir,
                            const RunSetup &setup);

// A fresh empty directory, removed with everything in it when the object dies.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
