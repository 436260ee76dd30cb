// A table through the stages in hybridex's order: libraries of 30 and 32 °C,
// error tables of 30 and 32 °C, the join with its length check, the overlap
// index, then the repetitions with their compatibility and alignment.
#include "table_runner.h"

#include <algorithm>
#include <cstring>

#include "clock.h"
#include "errors.h"
#include "join.h"
#include "library.h"
#include "overlap.h"
#include "overlap_index.h"
#include "random.h"
#include "results.h"
#include "sequencing.h"

namespace {

// The clock is this thread's; it is released however the table ends.
struct FixedClock {
    explicit FixedClock(std::time_t t) { clock_fix(t); }
    ~FixedClock() { clock_fix(-1); }
};

// Tables and buffers the stages expect empty: the error generator writes
// only the rows it makes and the joiner copies letters without the marks
// after them.
void clear_area(WorkArea &area)
{
    std::memset(area.errors30, EMPTY_MARK, sizeof area.errors30);
    std::memset(area.errors32, EMPTY_MARK, sizeof area.errors32);
    std::memset(area.joined, EMPTY_MARK, sizeof area.joined);
    clear_chars(CHAIN_CAPACITY, area.chain);
    clear_chars(CHAIN_CAPACITY, area.sequenced);
}

int prepare_table(WorkArea &area, TableResult &result, std::string &error)
{
    area.library30_count = build_library(TARGET_LOW, area.chain_length, area.chain, area.library30);
    area.library32_count = build_library(TARGET_HIGH, area.chain_length, area.chain, area.library32);
    result.library_low = area.library30_count;
    result.library_high = area.library32_count;
    if (area.library30_count <= 0 || area.library32_count <= 0) {
        error = "the chain has no oligonucleotide of 30 or of 32 C";
        return -1;
    }
    if (generate_errors(area.error_count, TARGET_LOW, area.errors30) != area.error_count ||
        generate_errors(area.error_count, TARGET_HIGH, area.errors32) != area.error_count) {
        error = "the positive errors could not be generated";
        return -1;
    }
    area.joined_count = join_and_mix(area.library30, area.library32, area.errors30, area.errors32, area.joined);
    result.joined_rows = area.joined_count;
    if (area.joined_count != area.library30_count + area.library32_count + 2 * area.error_count) {
        error = "wrong joined table length";
        return -1;
    }
    area.search_index = build_overlap_index(area.joined, &area.index) != -1 ? &area.index : nullptr;
    return 0;
}

// The seed a repetition's rebuild settled on, as an offset from the seed
// time: t + repetition for its first draw, t + k for its k-th redraw. The
// walk method does not say, so the first step of each draw's left walk is
// tried again; past `limit` the search stops and returns limit + 1.
bool seed_walks_left(const WorkArea &area)
{
    char seed[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    copy_cell(area.joined[random_next() % area.joined_count], seed);
    drop_last(seed);
    return find_overlap(area.joined, area.search_index, SEARCH_LEFT, seed, match, extension) == 1;
}

long long seed_offset(const WorkArea &area, std::time_t t, int repetition, long long limit)
{
    random_seed(static_cast<unsigned>(t + repetition));
    if (seed_walks_left(area))
        return repetition;
    for (long long k = 1; k <= limit; ++k) {
        random_seed(static_cast<unsigned>(t + k));
        if (seed_walks_left(area))
            return std::max<long long>(repetition, k);
    }
    return limit + 1;
}

RepetitionResult measure(const WorkArea &area, int repetition)
{
    RepetitionResult r;
    r.repetition = repetition + 1;
    r.sequenced_length = chain_letters(area.sequenced);
    r.compatibility = compatibility(area.chain_length, area.chain, area.sequenced);
    std::string sequenced(area.sequenced, static_cast<std::size_t>(r.sequenced_length));
    std::string chain(area.chain, static_cast<std::size_t>(area.chain_length));
    r.alignment = align_chains(sequenced, chain);
    r.exact = sequenced == chain;
    return r;
}

}  // namespace

int rebuild_chain(WorkArea &area, Method method, int repetition)
{
    clear_chars(CHAIN_CAPACITY, area.sequenced);
    switch (method) {
    case Method::walk:
        return sequence_once(repetition, area.joined_count, area.joined, area.sequenced, area.search_index);
    }
    return -1;
}

int run_table(WorkArea &area, const std::string &chain, int error_percent, std::time_t seed_time, int repetitions,
              Method method, long long span_limit, TableResult &result, std::string &error)
{
    FixedClock clock(seed_time);
    clear_area(area);
    area.chain_length = static_cast<int>(std::min<std::size_t>(chain.size(), CHAIN_CAPACITY));
    std::memcpy(area.chain, chain.data(), static_cast<std::size_t>(area.chain_length));
    area.percentage = error_percent;
    area.repetitions = repetitions;
    area.error_count = error_percent * area.chain_length / 100;
    result = TableResult();
    result.error_count = area.error_count;
    result.seed_span = TARGET_HIGH;  // the error tables' seeds
    if (prepare_table(area, result, error) == -1)
        return -1;

    for (int k = 0; k < repetitions; ++k) {
        // A table whose rebuild finds no seed fails the same way at every
        // repetition (hybridex stops there); its rows hold an empty chain.
        if (rebuild_chain(area, method, k) == -1)
            result.sequenced = false;
        else if (method == Method::walk)
            result.seed_span = std::max(result.seed_span, seed_offset(area, seed_time, k, span_limit));
        RepetitionResult r = measure(area, k);
        if (!r.alignment.aligned) {
            error = "the alignment could not be made (out of memory)";
            return -1;
        }
        result.repetitions.push_back(r);
    }
    return 0;
}
