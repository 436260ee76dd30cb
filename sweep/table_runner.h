// One table of a sweep: the stages of a hybridex run whose clock reads the
// table's seed time, on one chain at one error percentage, then each
// repetition's rebuild and its measures.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "contigs.h"
#include "measures.h"
#include "methods.h"
#include "table_kinds.h"
#include "work_area.h"

struct RepetitionResult {
    const RebuildMethod *method = nullptr;  // an entry of the table of methods
    int repetition = 0;  // 1..R, as hybridex numbers them; 1 for a method run once a table
    int sequenced_length = 0;  // how far the walks reached, past the chain's length or not
    std::string reported;      // its first chain_length letters, as hybridex prints them; what is measured (kept with keep_reported)
    float compatibility = 0.0f;
    AlignmentMeasures alignment;
    bool exact = false;
    // The pieces the method is sure of and how they compare with the chain;
    // none for a method that gives none.
    std::vector<std::string> contigs;
    std::optional<ContigMeasures> contig_measures;
};

struct TableResult {
    int error_count = 0;
    int library_low = 0;
    int library_high = 0;
    int joined_rows = 0;
    int removed_rows = 0;     // library rows removed as negative errors
    bool sequenced = true;   // false when no seed row could be walked left
    long long seed_span = 0;  // seeds used run from the seed time to seed time + seed_span
    std::vector<RepetitionResult> repetitions;  // each method's rows, methods in the job's order
};

// One table to run: its chain, spectrum, percentage and seed time.
struct TableJob {
    const std::string *chain = nullptr;
    TableDesign design;
    int error_percent = 0;
    std::time_t seed_time = 0;
    int repetitions = 1;
    std::vector<const RebuildMethod *> methods = {hybridex_rebuild_method()};  // each rebuilds the same table, in this order
    long long span_limit = 0;   // bounds the search for the seeds the repetitions' retries used
    std::string spectrum_path;  // the FASTA truth of the joined table; none when empty
    // The reported letters kept in each RepetitionResult (for --rebuilt);
    // otherwise dropped once measured, since results wait in memory until
    // every table before them is written.
    bool keep_reported = false;
};

// Runs the table in `area` (any earlier table's contents are cleared first)
// with this thread's clock fixed at the seed time and released afterwards.
// With hybridex's libraries the stages run exactly as hybridex runs them
// (the library removal, which draws nothing at 0 %, aside). Returns 0, or -1
// when a stage failed as hybridex would stop (one of its libraries with no
// rows, error tables or a joined table of the wrong size), an alignment
// could not be made, or the spectrum could not be written; `error` then
// says which. Other libraries that come out empty give rows of an empty
// rebuilt chain instead.
int run_table(WorkArea &area, const TableJob &job, TableResult &result, std::string &error);

// Rows a table gives with `method`: the repetitions, or one for a method
// that draws nothing per repetition.
int method_rows(const RebuildMethod &method, int repetitions);
