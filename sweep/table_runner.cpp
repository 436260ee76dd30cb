// A table through the stages in hybridex's order: libraries of 30 and 32 °C
// (or of the design's own kind), error tables of the same, the removal of
// negative errors, the join with its length check, the overlap index, then
// the repetitions with their compatibility and alignment.
#include "table_runner.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "clock.h"
#include "errors.h"
#include "join.h"
#include "library.h"
#include "output_file.h"
#include "random.h"
#include "overlap_index.h"
#include "results.h"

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

// The design's libraries, cut from the chain: isothermal ones into the low
// and high library tables, a standard library into the low one alone.
void build_libraries(WorkArea &area, const TableDesign &design)
{
    if (design.library.kind == LibraryKind::isothermal) {
        area.library30_count = build_library(design.temperatures.low, area.chain_length, area.chain, area.library30);
        area.library32_count = build_library(design.temperatures.high, area.chain_length, area.chain, area.library32);
        return;
    }
    area.library30_count = build_standard_library(design.library.letters, area.chain_length, area.chain, area.library30);
    clear_table(TABLE_ROWS, ROW_WIDTH, area.library32);
    area.library32_count = 0;
}

// The error tables, `error_count` rows each: one per isothermal library, by
// hybridex's own generator wherever it always reaches its target (up to
// 32 C); one of random K-letter oligos for a standard library. Returns the
// number of tables made, or -1.
int generate_error_tables(WorkArea &area, const TableDesign &design)
{
    int n = area.error_count;
    if (design.library.kind == LibraryKind::lmer)
        return generate_standard_errors(n, design.library.letters, area.errors30) == n ? 1 : -1;
    auto make = [n](int target, OligoRow *table) {
        return target <= TARGET_HIGH ? generate_errors(n, target, table) : generate_errors_at(n, target, table);
    };
    if (make(design.temperatures.low, area.errors30) != n || make(design.temperatures.high, area.errors32) != n)
        return -1;
    return 2;
}

// Negative errors. After the error tables' draws and before the join's,
// the generator is seeded with the seed time + 1 and the low library's
// rows to remove are drawn, then the high library's, from that one
// sequence, each library losing floor(percent * its rows / 100) by the
// rule of remove_rows. At 0 % nothing is drawn.
constexpr int REMOVAL_SEED_OFFSET = 1;

int remove_negative_errors(WorkArea &area, int percent, std::vector<int> removed[2])
{
    if (percent <= 0)
        return 0;
    random_seed(static_cast<unsigned>(clock_now() + REMOVAL_SEED_OFFSET));
    int before30 = area.library30_count, before32 = area.library32_count;
    area.library30_count -= remove_rows(percent, before30, area.library30, removed[0]);
    area.library32_count -= remove_rows(percent, before32, area.library32, removed[1]);
    return before30 + before32 - area.library30_count - area.library32_count;
}

// The rows of the libraries before removal, with their places in the chain.
std::vector<SourceRow> library_rows(const WorkArea &area, const OligoRow *table, int count, int library)
{
    std::vector<SourceRow> rows;
    std::vector<int> positions = row_positions(area.chain_length, area.chain, table, count);
    for (int r = 0; r < count; ++r)
        rows.push_back({row_letters(table[r]), {RowOrigin::chain, library, positions[static_cast<std::size_t>(r)]}});
    return rows;
}

// What the join copies, in its order, and the rows removed, from the
// libraries as cut (`cut`) and the rows removed from each.
struct SpectrumSources {
    std::vector<SourceRow> joined, removed;
};

SpectrumSources spectrum_sources(const WorkArea &area, const std::vector<SourceRow> cut[2],
                                 const std::vector<int> removed[2], int error_tables)
{
    SpectrumSources s;
    for (int l = 0; l < 2; ++l) {
        std::size_t next = 0;
        for (std::size_t r = 0; r < cut[l].size(); ++r) {
            if (next < removed[l].size() && removed[l][next] == static_cast<int>(r)) {
                ++next;
                s.removed.push_back(cut[l][r]);
                s.removed.back().origin.source = RowOrigin::negative_error;
            } else {
                s.joined.push_back(cut[l][r]);
            }
        }
    }
    const OligoRow *errors[2] = {area.errors30, area.errors32};
    for (int l = 0; l < error_tables; ++l)
        for (int r = 0; r < area.error_count; ++r)
            s.joined.push_back({row_letters(errors[l][r]), {RowOrigin::positive_error, l, -1}});
    return s;
}

int write_spectrum(const WorkArea &area, const TableJob &job, const SpectrumSources &sources, std::string &error)
{
    std::vector<RowOrigin> labels;
    if (label_joined_rows(sources.joined, area.joined, area.joined_count, labels) == -1) {
        error = "the joined table does not hold the rows it was joined from";
        return -1;
    }
    std::vector<std::string> notes;
    if (job.design.library.kind == LibraryKind::isothermal)
        notes = {" temperature=" + std::to_string(job.design.temperatures.low),
                 " temperature=" + std::to_string(job.design.temperatures.high)};
    OutputFile file;
    if (!file.open(job.spectrum_path, error))
        return -1;
    file.write(spectrum_fasta(area.joined, labels, sources.removed, notes));
    return file.commit(error) ? 0 : -1;
}

int prepare_table(WorkArea &area, const TableJob &job, TableResult &result, std::string &error)
{
    const TableDesign &design = job.design;
    build_libraries(area, design);
    result.library_low = area.library30_count;
    result.library_high = area.library32_count;
    // hybridex stops at its library stage; other libraries may be empty
    // for a chain, which the rows then show.
    if (design.hybridex_libraries() && (area.library30_count <= 0 || area.library32_count <= 0)) {
        error = "the chain has no oligonucleotide of 30 or of 32 C";
        return -1;
    }
    int error_tables = generate_error_tables(area, design);
    if (error_tables == -1) {
        error = "the positive errors could not be generated";
        return -1;
    }
    std::vector<SourceRow> cut[2];
    bool spectrum = !job.spectrum_path.empty();
    if (spectrum) {
        cut[0] = library_rows(area, area.library30, area.library30_count, 0);
        cut[1] = library_rows(area, area.library32, area.library32_count, 1);
    }
    std::vector<int> removed[2];
    result.removed_rows = remove_negative_errors(area, design.negative_percent, removed);

    area.joined_count = join_and_mix(area.library30, area.library32, area.errors30, area.errors32, area.joined);
    result.joined_rows = area.joined_count;
    if (area.joined_count != area.library30_count + area.library32_count + error_tables * area.error_count) {
        error = "wrong joined table length";
        return -1;
    }
    if (spectrum && write_spectrum(area, job, spectrum_sources(area, cut, removed, error_tables), error) == -1)
        return -1;
    area.search_index = build_overlap_index(area.joined, &area.index) != -1 ? &area.index : nullptr;
    return 0;
}

// The method's chain into the chain buffer, which the measures read as
// hybridex's do; the seed time is the table's and the context its own.
Rebuilt rebuild_into(WorkArea &area, const RebuildMethod &method, std::time_t seed_time, int repetition,
                     RebuildContext &context)
{
    RebuildInput input{area.joined, area.joined_count, area.chain_length, seed_time, repetition};
    Rebuilt rebuilt = method.rebuild(input, context);
    clear_chars(CHAIN_CAPACITY, area.sequenced);
    std::memcpy(area.sequenced, rebuilt.letters.data(), std::min<std::size_t>(rebuilt.letters.size(), CHAIN_CAPACITY));
    return rebuilt;
}

// The walks go on until no row continues them, often far past the chain's
// length on a table with repeats; hybridex prints and saves only the first
// n letters (n the chain's length) and scores only those. The alignment
// measures take the same letters, so a row measures what hybridex reports;
// sequenced_length keeps how far the walks reached.
RepetitionResult measure(const WorkArea &area, const RebuildMethod *method, int repetition, bool keep_reported)
{
    RepetitionResult r;
    r.method = method;
    r.repetition = repetition + 1;
    r.sequenced_length = buffer_letters(area.sequenced);
    r.compatibility = compatibility(area.chain_length, area.chain, area.sequenced);
    r.reported.assign(area.sequenced, static_cast<std::size_t>(reported_length(r.sequenced_length, area.chain_length)));
    std::string chain(area.chain, static_cast<std::size_t>(area.chain_length));
    r.alignment = align_chains(r.reported, chain);
    r.exact = r.reported == chain;
    if (!keep_reported)
        std::string().swap(r.reported);
    return r;
}

}  // namespace

int method_rows(const RebuildMethod &method, int repetitions)
{
    return method.per_repetition ? repetitions : 1;
}

int run_table(WorkArea &area, const TableJob &job, TableResult &result, std::string &error)
{
    FixedClock clock(job.seed_time);
    clear_area(area);
    const std::string &chain = *job.chain;
    area.chain_length = static_cast<int>(std::min<std::size_t>(chain.size(), CHAIN_CAPACITY));
    std::memcpy(area.chain, chain.data(), static_cast<std::size_t>(area.chain_length));
    area.percentage = job.error_percent;
    area.repetitions = job.repetitions;
    area.error_count = job.error_percent * area.chain_length / 100;
    result = TableResult();
    result.error_count = area.error_count;
    result.seed_span = std::max(TARGET_HIGH, job.design.temperatures.high);  // the error tables' seeds
    if (prepare_table(area, job, result, error) == -1)
        return -1;

    // Every method rebuilds from the table as built above; each seeds the
    // generator itself, so none sees what another drew.
    RebuildContext context{area.search_index, &area.walk_states, job.span_limit};
    for (const RebuildMethod *method : job.methods)
        for (int k = 0; k < method_rows(*method, job.repetitions); ++k) {
            // A table whose walk finds no seed fails the same way at every
            // repetition (hybridex stops there); its rows hold an empty chain.
            Rebuilt rebuilt = rebuild_into(area, *method, job.seed_time, k, context);
            if (!rebuilt.started)
                result.sequenced = false;
            else if (rebuilt.seed_offset >= 0)
                result.seed_span = std::max(result.seed_span, rebuilt.seed_offset);
            RepetitionResult r = measure(area, method, k, job.keep_reported);
            if (rebuilt.contigs) {
                r.contigs = std::move(*rebuilt.contigs);
                r.contig_measures = measure_contigs(chain, r.contigs);
            }
            if (!r.alignment.aligned) {
                error = "the alignment could not be made (out of memory)";
                return -1;
            }
            result.repetitions.push_back(r);
        }
    return 0;
}
