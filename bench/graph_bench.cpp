// Cost of one rebuild by graph against one walk repetition and its alignment
// with the chain, side by side on the largest table a run makes: the
// 5000-letter sample with 99 % positive errors, built at a fixed clock.
#include <benchmark/benchmark.h>
#include <edlib.h>

#include <cstring>
#include <memory>
#include <string>

#include "chain_reader.h"
#include "clock.h"
#include "errors.h"
#include "graph.h"
#include "join.h"
#include "library.h"
#include "overlap_index.h"
#include "sequencing.h"
#include "work_area.h"

namespace {

constexpr std::time_t FIXED_TIME = 1700000000;
constexpr int PERCENTAGE = 99;

int edit_distance(const std::string &a, const std::string &b)
{
    EdlibAlignResult r = edlibAlign(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                    edlibDefaultAlignConfig());
    int distance = r.editDistance;
    edlibFreeAlignResult(r);
    return distance;
}

// Built once: the sample chain and its joined table with the overlap index,
// as hybridex builds them. Null when the sample cannot be read.
const WorkArea *largest_table()
{
    static std::unique_ptr<WorkArea> area;
    if (area)
        return area.get();
    std::unique_ptr<WorkArea> a(new WorkArea());
    a->chain_length = read_chain(SAMPLES_DIR "/chain5000.txt", a->chain);
    if (a->chain_length <= 0)
        return nullptr;
    clock_fix(FIXED_TIME);
    a->error_count = PERCENTAGE * a->chain_length / 100;
    a->library30_count = build_library(TARGET_LOW, a->chain_length, a->chain, a->library30);
    a->library32_count = build_library(TARGET_HIGH, a->chain_length, a->chain, a->library32);
    generate_errors(a->error_count, TARGET_LOW, a->errors30);
    generate_errors(a->error_count, TARGET_HIGH, a->errors32);
    a->joined_count = join_and_mix(a->library30, a->library32, a->errors30, a->errors32, a->joined);
    if (build_overlap_index(a->joined, &a->index) != -1)
        a->search_index = &a->index;
    area = std::move(a);
    return area.get();
}

void BM_WalkRepetitionAndAlignment(benchmark::State &state)
{
    const WorkArea *area = largest_table();
    if (area == nullptr) {
        state.SkipWithError("samples/chain5000.txt cannot be read");
        return;
    }
    clock_fix(FIXED_TIME);
    std::string chain(area->chain, static_cast<size_t>(area->chain_length));
    char sequenced[CHAIN_CAPACITY];
    int repetition = 0;
    for (auto _ : state) {
        clear_chars(CHAIN_CAPACITY, sequenced);
        sequence_once(repetition++, area->joined_count, area->joined, sequenced, area->search_index);
        std::string text(sequenced, strnlen(sequenced, CHAIN_CAPACITY));
        benchmark::DoNotOptimize(edit_distance(chain, text.substr(0, chain.size())));
    }
}
BENCHMARK(BM_WalkRepetitionAndAlignment)->Unit(benchmark::kMillisecond);

void BM_GraphRebuild(benchmark::State &state)
{
    const WorkArea *area = largest_table();
    if (area == nullptr) {
        state.SkipWithError("samples/chain5000.txt cannot be read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rebuild_by_graph(area->joined, area->joined_count, area->chain_length, FIXED_TIME));
}
BENCHMARK(BM_GraphRebuild)->Unit(benchmark::kMillisecond);

// The rebuild with the same alignment the walk pays for, as a sweep row
// would cost it.
void BM_GraphRebuildAndAlignment(benchmark::State &state)
{
    const WorkArea *area = largest_table();
    if (area == nullptr) {
        state.SkipWithError("samples/chain5000.txt cannot be read");
        return;
    }
    std::string chain(area->chain, static_cast<size_t>(area->chain_length));
    for (auto _ : state) {
        std::string rebuilt = rebuild_by_graph(area->joined, area->joined_count, area->chain_length, FIXED_TIME);
        benchmark::DoNotOptimize(edit_distance(chain, rebuilt));
    }
}
BENCHMARK(BM_GraphRebuildAndAlignment)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
