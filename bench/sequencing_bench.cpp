// Timing of one sequencing repetition over the largest joined table a run
// makes (a 5000-letter chain with 99 % positive errors), by scan and through
// the overlap index, and of building the index.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "clock.h"
#include "errors.h"
#include "join.h"
#include "library.h"
#include "overlap_index.h"
#include "sequencing.h"

namespace {

constexpr std::time_t FIXED_TIME = 1700000000;
constexpr int CHAIN_LETTERS = CHAIN_CAPACITY;

struct Input {
    char chain[CHAIN_CAPACITY];
    OligoRow library30[TABLE_ROWS];
    OligoRow library32[TABLE_ROWS];
    OligoRow errors30[TABLE_ROWS];
    OligoRow errors32[TABLE_ROWS];
    OligoRow joined[JOINED_ROWS];
    int rows;
    OverlapIndex index;
};

// Built once per percentage: the chain comes from its own generator, so it
// is the same whatever the clock; every later draw is seeded from the fixed
// clock.
const Input &input(int percentage)
{
    static std::unique_ptr<Input> inputs[100];
    std::unique_ptr<Input> &in = inputs[percentage];
    if (in)
        return *in;
    in.reset(new Input());
    std::mt19937 letters(5000u);
    for (int i = 0; i < CHAIN_LETTERS; ++i)
        in->chain[i] = NUCLEOTIDES[letters() % 4];
    clock_fix(FIXED_TIME);
    int errors = percentage * CHAIN_LETTERS / 100;
    build_library(TARGET_LOW, CHAIN_LETTERS, in->chain, in->library30);
    build_library(TARGET_HIGH, CHAIN_LETTERS, in->chain, in->library32);
    generate_errors(errors, TARGET_LOW, in->errors30);
    generate_errors(errors, TARGET_HIGH, in->errors32);
    in->rows = join_and_mix(in->library30, in->library32, in->errors30, in->errors32, in->joined);
    build_overlap_index(in->joined, &in->index);
    return *in;
}

void sequence(benchmark::State &state, bool indexed)
{
    const Input &in = input(static_cast<int>(state.range(1)));
    clock_fix(FIXED_TIME);
    const OverlapIndex *index = indexed ? &in.index : nullptr;
    int repetition = static_cast<int>(state.range(0));
    char out[CHAIN_CAPACITY];
    for (auto _ : state) {
        clear_chars(CHAIN_CAPACITY, out);
        int result = sequence_once(repetition, in.rows, in.joined, out, index);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out);
    }
    int letters = 0;
    while (letters < CHAIN_CAPACITY && out[letters] != EMPTY_MARK)
        ++letters;
    state.counters["rows"] = in.rows;
    state.counters["letters"] = letters;
}

void BM_sequence_scan(benchmark::State &state)
{
    sequence(state, false);
}

void BM_sequence_index(benchmark::State &state)
{
    // The index must give the scan's chain, or its timing means nothing.
    const Input &in = input(static_cast<int>(state.range(1)));
    clock_fix(FIXED_TIME);
    int repetition = static_cast<int>(state.range(0));
    char by_scan[CHAIN_CAPACITY], by_index[CHAIN_CAPACITY];
    clear_chars(CHAIN_CAPACITY, by_scan);
    clear_chars(CHAIN_CAPACITY, by_index);
    int scan_result = sequence_once(repetition, in.rows, in.joined, by_scan, nullptr);
    int index_result = sequence_once(repetition, in.rows, in.joined, by_index, &in.index);
    if (scan_result != index_result || std::memcmp(by_scan, by_index, CHAIN_CAPACITY) != 0) {
        state.SkipWithError("index and scan sequenced different chains");
        return;
    }
    sequence(state, true);
}

void BM_build_index(benchmark::State &state)
{
    const Input &in = input(static_cast<int>(state.range(0)));
    std::unique_ptr<OverlapIndex> index(new OverlapIndex());
    for (auto _ : state) {
        int rows = build_overlap_index(in.joined, index.get());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = in.rows;
    state.counters["index_bytes"] = static_cast<double>(sizeof(OverlapIndex));
}

}  // namespace

// Arguments: repetition index, percentage of positive errors. 99 % makes the
// largest table; 0 % lets the walks follow the chain much farther.
BENCHMARK(BM_sequence_scan)->ArgsProduct({{0, 1, 2}, {99, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sequence_index)->ArgsProduct({{0, 1, 2}, {99, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_build_index)->Arg(99)->Arg(0)->Unit(benchmark::kMillisecond);
