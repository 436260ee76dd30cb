// One table of a sweep: the stages of a hybridex run whose clock reads the
// table's seed time, on one chain at one error percentage, then each
// repetition's rebuild and its measures.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "measures.h"
#include "table_kinds.h"
#include "work_area.h"

// How a table's chain is rebuilt: by hybridex's overlap walks, once per
// repetition, or as a path through the graph of the table's rows, which
// draws nothing that depends on the repetition and so is run once a table.
enum class Method { walk, graph };

// "walk", "graph": the names the command line and the rows use.
const char *method_name(Method method);
// The method named `name`; false for a name of none.
bool method_named(const std::string &name, Method &method);

struct RepetitionResult {
    Method method = Method::walk;
    int repetition = 0;  // 1..R, as hybridex numbers them; 1 for the graph
    int sequenced_length = 0;
    float compatibility = 0.0f;
    AlignmentMeasures alignment;
    bool exact = false;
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
    std::vector<Method> methods = {Method::walk};  // each rebuilds the same table, in this order
    long long span_limit = 0;   // bounds the search for the seeds the repetitions' retries used
    std::string spectrum_path;  // the FASTA truth of the joined table; none when empty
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

// Rows a table gives with `method`: the repetitions for the walk, one for
// the graph.
int method_rows(Method method, int repetitions);

// The chain rebuilt once into area.sequenced, by `method`, with this
// thread's clock at the table's seed time. Returns 0, or -1 when the method
// found nothing to start from.
int rebuild_chain(WorkArea &area, Method method, int repetition);
