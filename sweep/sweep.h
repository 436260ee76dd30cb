// A sweep: every chain at every error percentage, K tables each, each table
// at a seed time of its own, run on a pool of threads and written in table
// order, so the files are the same whatever the number of threads.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "chain_source.h"
#include "options.h"
#include "progress.h"
#include "summary.h"
#include "table_runner.h"

// Seed times of neighbouring tables lie this far apart. A table's draws use
// t + 30 and t + 32 (error tables; t + A and t + B at other temperatures,
// t + K for a standard library's), t + 1 (negative errors), t (join),
// t + r for repetition r, and t + k for the k-th redraw of a seed, so the
// gap leaves at least 1000 seeds for redraws beyond the repetitions.
long long table_spacing(int repetitions);

struct TablePlace {
    int chain = 0;          // index into the sweep's chains
    int library = 0;        // index into the sweep's libraries
    int error_percent = 0;
    int negative_percent = 0;
    std::time_t seed_time = 0;
};

// Table i of the whole sweep (chains, then libraries, then positive, then
// negative percentages, then tables, each in the order given) has seed time
// seed + (i + 1) * spacing; the seed itself draws the random chains and
// seed + 1 the chance levels of the plot.
struct SweepPlan {
    std::vector<Chain> chains;
    std::vector<LibraryChoice> libraries = {LibraryChoice()};
    Temperatures temperatures;
    std::vector<int> errors;
    std::vector<int> negatives = {0};
    std::string spectrum_dir;  // FASTA truth per table; none when empty
    bool keep_reported = false;  // each row's rebuilt letters kept for --rebuilt
    // Repeated oligos of each chain's library of each kind, at index
    // chain * libraries + library; they depend on neither table nor errors.
    std::vector<int> repeats;
    // Whether each chain's own rows of 30 and 32 C determine it ("yes",
    // "no", "unknown"), by chain; it depends on the chain alone.
    std::vector<std::string> determined;
    int tables = 0;
    int repetitions = 0;
    long long seed = 0;
    long long spacing = 0;
    int first = 0, end = 0;  // this shard's tables: first <= i < end
    std::vector<const RebuildMethod *> methods = {hybridex_rebuild_method()};
    // What reading the chains left out (windows, records), for the summary.
    std::vector<std::string> notes;

    int total_tables() const;
    // CSV rows of one table: each method's.
    int rows_per_table() const;
    int repeated_oligos(const TablePlace &place) const;
    // The chain's verdict for the isothermal library at 30,32; empty for
    // other libraries and temperatures, whose rows the search does not know.
    std::string determined_verdict(const TablePlace &place) const;
    TablePlace place(int i) const;
    TableDesign design(const TablePlace &place) const;
    // What run_table needs for the table; the chain stays the plan's.
    TableJob job(const TablePlace &place) const;
    // The table's FASTA truth in spectrum_dir, named after its chain,
    // library, percentages and seed time.
    std::string spectrum_path(const TablePlace &place) const;
};

// The CSV header row and the rows of one table. The columns are listed in
// one place, in sweep.cpp; new ones are appended after the last.
std::string rows_header();
std::string table_rows(const SweepPlan &plan, const TablePlace &place, const TableResult &result);

// Runs the shard's tables on `threads` threads and hands each result to
// `consume` in table order, whatever order they finish in. Returns 0, or -1
// with `error` set when a table failed; `consume` returning false stops.
int run_tables(const SweepPlan &plan, int threads, Progress &progress,
               const std::function<bool(const TablePlace &, const TableResult &)> &consume, std::string &error);

// The plot of a sweep's summary, its chance levels drawn from seed + 1 for
// the groups' chain lengths. Returns 0, or 1 with `error` set.
int plot_summary(const std::string &svg_path, long long seed, const std::vector<GroupSummary> &groups,
                 std::string &error);

// Runs the sweep the options describe. Returns the exit status.
int run_sweep(const SweepOptions &options);
