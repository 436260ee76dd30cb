// Fuzz target: any argument vector through the sweep's option parsing, and
// nothing else (no chain is read, no file written, no sweep run). It must
// end with status 2 and a message on standard error, 0 with the help or the
// version on standard output, or go on with options that hold every rule
// the parse checks.
//
// Input: the arguments after the program's name, separated by NUL bytes.
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "guarded.h"
#include "options.h"
#include "scratch.h"

namespace {

constexpr std::size_t MAX_ARGUMENTS = 256;

// Standard output and standard error of one parse, kept in a file and
// measured, so that the fuzzer's log holds only its own lines.
class Captured {
public:
    explicit Captured(const std::string &path)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        file_ = std::fopen(path.c_str(), "w+b");
        FUZZ_CHECK(file_ != nullptr);
        for (int fd : {1, 2}) {
            saved_[fd - 1] = dup(fd);
            FUZZ_CHECK(saved_[fd - 1] >= 0 && dup2(fileno(file_), fd) >= 0);
        }
    }
    // Bytes written, and what standard error began with.
    long restore(std::string &start)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            FUZZ_CHECK(dup2(saved_[fd - 1], fd) >= 0);
            close(saved_[fd - 1]);
        }
        std::fseek(file_, 0, SEEK_END);
        long size = std::ftell(file_);
        std::rewind(file_);
        char head[32] = {};
        start.assign(head, std::fread(head, 1, sizeof head - 1, file_));
        std::fclose(file_);
        return size;
    }

private:
    std::FILE *file_;
    int saved_[2];
};

bool percentages_valid(const std::vector<int> &percentages)
{
    if (percentages.empty())
        return false;
    for (int p : percentages)
        if (p < 0 || p > 99)
            return false;
    return true;
}

// What a parse that goes on promises the sweep.
void check_parsed(const SweepOptions &o)
{
    FUZZ_CHECK(percentages_valid(o.errors) && percentages_valid(o.negatives));
    FUZZ_CHECK(o.temperatures.low % 2 == 0 && o.temperatures.high % 2 == 0);
    FUZZ_CHECK(o.temperatures.low >= 2 && o.temperatures.low < o.temperatures.high && o.temperatures.high <= 64);
    FUZZ_CHECK(!o.libraries.empty() && !o.methods.empty());
    FUZZ_CHECK(o.plot.empty() || (o.plot.size() >= 5 && o.plot.compare(o.plot.size() - 4, 4, ".svg") == 0));
    // Summarizing rows already written takes no chains, and writes a summary
    // or a plot, none of the run's own outputs.
    if (!o.from_rows.empty()) {
        FUZZ_CHECK(!o.summary.empty() || !o.plot.empty());
        FUZZ_CHECK(o.chain_files.empty() && o.random_count == 0 && !o.resume && o.rebuilt.empty() &&
                   o.contigs.empty());
        return;
    }
    FUZZ_CHECK(!o.chain_files.empty() || (o.random_count > 0 && !o.lengths.empty()));
    // A resumed sweep keeps its rows in a file of its own seed's sweep, and
    // nothing it could not take back up.
    FUZZ_CHECK(!o.resume || (o.seed_given && o.out != "-" && o.rebuilt.empty() && o.contigs.empty()));
    FUZZ_CHECK((o.random_count > 0) == !o.lengths.empty());
    for (int length : o.lengths)
        FUZZ_CHECK(length >= 1 && length <= 5000);
    if (!o.window_text.empty())
        FUZZ_CHECK(!o.chain_files.empty() && o.windowing.length >= 1 && o.windowing.length <= 5000 &&
                   o.windowing.step >= 1);
    FUZZ_CHECK(o.shard_index >= 1 && o.shard_index <= o.shard_count);
    FUZZ_CHECK(o.shard_text.empty() || o.seed_given);
    FUZZ_CHECK(o.tables >= 1 && o.repetitions >= 1 && o.jobs >= 0);
    FUZZ_CHECK(!o.seed_given || (o.seed >= 0 && o.seed <= 4294967295LL));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string output = scratch::dir("fuzz_sweep_options") + "/output";
    std::vector<std::string> arguments = {"hybridex-sweep"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            current += static_cast<char>(data[i]);
            continue;
        }
        arguments.push_back(current);
        current.clear();
    }
    if (size > 0)
        arguments.push_back(current);
    if (arguments.size() > MAX_ARGUMENTS)
        return 0;
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    SweepOptions options;
    Captured captured(output);
    int status = parse_options(static_cast<int>(arguments.size()), argv.data(), options);
    std::string start;
    long written = captured.restore(start);

    FUZZ_CHECK(status == PARSED || status == 0 || status == EXIT_USAGE);
    if (status == EXIT_USAGE)
        FUZZ_CHECK(start.compare(0, 16, "hybridex-sweep: ") == 0);
    if (status == 0)
        FUZZ_CHECK(written > 0);  // the help or the version
    if (status == PARSED)
        check_parsed(options);
    return 0;
}
