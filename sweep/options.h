// The command line of hybridex-sweep.
#pragma once

#include <string>
#include <vector>

#include "chain_source.h"
#include "table_kinds.h"
#include "table_runner.h"

struct SweepOptions {
    std::vector<std::string> chain_files;
    std::string window_text;  // L[:STEP]; empty: records read whole
    Windowing windowing;      // from window_text
    int random_count = 0;
    std::vector<int> lengths;
    std::string save_chains;
    std::string errors_text = "0:90:10";
    std::vector<int> errors;  // percentages, from errors_text
    std::string negative_text = "0";
    std::vector<int> negatives;  // percentages of library rows removed, from negative_text
    std::string temperatures_text = "30,32";
    Temperatures temperatures;
    std::string libraries_text = "isothermal";
    std::vector<LibraryChoice> libraries;
    std::string spectrum;  // folder of the FASTA truth files; none when empty
    std::string methods_text = hybridex_rebuild_method()->name;
    std::vector<const RebuildMethod *> methods;  // from methods_text, entries of the table of methods
    int tables = 10;
    int repetitions = 10;
    bool seed_given = false;
    long long seed = 0;
    int jobs = 0;  // 0: every core
    std::string shard_text;
    int shard_index = 1;  // 1..shard_count
    int shard_count = 1;
    std::string out = "-";
    std::string summary;
    std::string plot;
    std::string contigs;  // FASTA of the rebuilds' contigs, gzip for a name ending in .gz; none when empty
    bool quiet = false;
    std::string rebuilt;  // FASTA of every row's rebuilt chain (gzip for .gz); none when empty
    // Rows files of one sweep (its shards, say) to summarize instead of
    // running tables; none when empty.
    std::vector<std::string> from_rows;
    bool resume = false;          // finished tables' rows kept, and gone on from, across runs
    int checkpoint_seconds = 5;   // with resume: the least time between two syncs of the rows
};

// Exit statuses.
constexpr int EXIT_RUN_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int PARSED = -1;  // parse_options: go on and run

// Parses and checks the command line. Returns PARSED, 0 after --help or
// --version, or EXIT_USAGE after printing what is wrong on standard error.
int parse_options(int argc, char **argv, SweepOptions &options);

// "0,5,10" or "A:B:STEP"; false for anything else or a percentage outside
// 0..99.
bool parse_percentages(const std::string &text, std::vector<int> &percentages);

// "isothermal,lmer:8,...": each one once, K from 4 to 16.
bool parse_libraries(const std::string &text, std::vector<LibraryChoice> &libraries);

// "walk,graph": each method once, in the order its rows come in a table;
// "all": every method of the table, in its order.
bool parse_methods(const std::string &text, std::vector<const RebuildMethod *> &methods);

// "A,B": even, 2 <= A < B <= 64.
bool parse_temperatures(const std::string &text, Temperatures &temperatures);

// "L" or "L:STEP" with 1 <= L <= 5000 and STEP >= 1 (L when not given).
bool parse_window(const std::string &text, Windowing &windowing);

// "I/N" with 1 <= I <= N.
bool parse_shard(const std::string &text, int &index, int &count);
