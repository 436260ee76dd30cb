// One table of a sweep: the stages of a hybridex run whose clock reads the
// table's seed time, on one chain at one error percentage, then each
// repetition's rebuild and its measures.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "measures.h"
#include "work_area.h"

// How a table's chain is rebuilt; further methods are added here.
enum class Method { walk };

struct RepetitionResult {
    int repetition = 0;  // 1..R, as hybridex numbers them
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
    bool sequenced = true;   // false when no seed row could be walked left
    long long seed_span = 0;  // seeds used run from the seed time to seed time + seed_span
    std::vector<RepetitionResult> repetitions;
};

// Runs the table in `area` (any earlier table's contents are cleared first)
// with this thread's clock fixed at `seed_time` and released afterwards.
// `span_limit` bounds the search for the seeds the repetitions' retries
// used. Returns 0, or -1 when a stage failed as hybridex would stop (a
// library with no rows, error tables or a joined table of the wrong size)
// or an alignment could not be made; `error` then says which.
int run_table(WorkArea &area, const std::string &chain, int error_percent, std::time_t seed_time, int repetitions,
              Method method, long long span_limit, TableResult &result, std::string &error);

// The chain rebuilt once into area.sequenced, by `method`. Returns 0, or -1
// when the method found nothing to start from.
int rebuild_chain(WorkArea &area, Method method, int repetition);
