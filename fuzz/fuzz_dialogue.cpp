// Fuzz target: any bytes as the standard input of a whole hybridex run. The
// run happens in-process, in a working directory of its own that holds a few
// small chain files under one-letter names, so that typed names can find
// them; it must end with one of the driver's exit statuses, 0 or -1.
//
// Keeping each run short: the chains are at most 40 letters, so a walk step
// scans at most about a hundred rows and even a repetition whose walks go
// all 5000 steps takes some tens of milliseconds instrumented; inputs asking
// for more than MAX_REPETITIONS repetitions are skipped (decided by the
// program's own console reads, so the skipped inputs are exactly those).
// Inputs naming a file outside the working directory are skipped too: a FIFO
// or a device would make the run wait on it, which is no finding about the
// program, and the fuzzer has no business opening system files.
#ifdef _WIN32
#include <direct.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clock.h"
#include "console.h"
#include "dialogue.h"
#include "guarded.h"
#include "oligo.h"
#include "scratch.h"

namespace {

constexpr int MAX_REPETITIONS = 8;
constexpr std::size_t MAX_INPUT = 4096;

struct ChainFile {
    const char *name;
    const char *bytes;
};

// Chains that lead the run down its different paths.
const ChainFile CHAINS[] = {
    {"c", "Generated DNA chain: \nTCCGGGATGGATTGCGAACGATCCTGGGTGGCGTTCCCAG\n\n"},  // a whole run
    {"p", "Generated DNA chain: \nACGTACGTACGTACGTACGTACGTACGT\n\n"},  // periodic: walks go round for 5000 steps
    {"a", "Generated DNA chain: \nAAAAAAAAAAAAAAAAA\n\n"},             // one letter only
    {"g", "Generated DNA chain: \nGCGCGCGC\n\n"},                      // no 30 degree oligo
    {"s", "header\nGGGGGGGAA\n"},                                      // no row walks left
    {"e", "Generated DNA chain: \n"},                                  // no chain at all
    {"n", "no line break"},                                            // no header line
    {"r", "header\r\nAACCGGTTAACCGGTTAACC\r\n"},                       // CRLF line ends
};

#ifdef _WIN32
const char DISCARD[] = "NUL";
int make_dir(const char *path) { return _mkdir(path); }

// Runs the dialogue in `work` and comes back to the directory it left.
int run_in(const std::string &work)
{
    char home[4096];
    FUZZ_CHECK(_getcwd(home, sizeof home) != nullptr && _chdir(work.c_str()) == 0);
    int status = run_dialogue();
    FUZZ_CHECK(_chdir(home) == 0);
    return status;
}
#else
const char DISCARD[] = "/dev/null";
int make_dir(const char *path) { return mkdir(path, 0700); }

// Runs the dialogue in `work` and comes back to the directory it left, even
// when that one's path has changed meanwhile.
int run_in(const std::string &work)
{
    int home = open(".", O_RDONLY | O_DIRECTORY);
    FUZZ_CHECK(home >= 0 && chdir(work.c_str()) == 0);
    int status = run_dialogue();
    FUZZ_CHECK(fchdir(home) == 0);
    close(home);
    return status;
}
#endif

struct Setup {
    std::string work;   // the run's working directory
    std::string input;  // the run's standard input
};

const Setup &setup()
{
    static Setup done;
    if (!done.work.empty())
        return done;
    const std::string &base = scratch::dir("fuzz_dialogue");
    done.work = base + "/work";
    done.input = base + "/stdin";
    if (make_dir(done.work.c_str()) != 0 || make_dir((done.work + "/d").c_str()) != 0) {
        std::perror("mkdir");
        std::abort();
    }
    for (const ChainFile &chain : CHAINS)
        scratch::write_bytes(done.work + "/" + chain.name, chain.bytes, std::strlen(chain.bytes));
    // The run's console output is of no interest; only its end is.
    if (std::freopen(DISCARD, "w", stdout) == nullptr)
        std::abort();
    clock_fix(1000000);  // same draws for the same input, every time
    return done;
}

// The answers as the dialogue reads them, with its own reads: true when the
// run would stay short and inside the working directory.
bool worth_running()
{
    char filename[FILENAME_ROOM] = {};
    int percentage = 0;
    int repetitions = 1;
    read_word(filename, FILENAME_ROOM);
    if (read_int(&percentage) == -1)
        percentage = -1;
    if (read_int(&repetitions) == -1)
        repetitions = 0;
    std::rewind(stdin);
    if (filename[0] == '/' || std::strstr(filename, "..") != nullptr)
        return false;
#ifdef _WIN32
    // Drives, and paths from the root of the current one.
    if (filename[0] == '\\' || std::strchr(filename, ':') != nullptr)
        return false;
#endif
    return repetitions <= MAX_REPETITIONS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MAX_INPUT)
        return 0;
    const Setup &s = setup();
    scratch::write_bytes(s.input, data, size);
    if (std::freopen(s.input.c_str(), "r", stdin) == nullptr)
        std::abort();
    if (!worth_running())
        return 0;

    // Every run starts from the same directory: no results of an earlier one.
    std::remove((s.work + "/OligoLib.txt").c_str());
    int status = run_in(s.work);
    std::fflush(stdout);

    FUZZ_CHECK(status == 0 || status == -1);
    return 0;
}
