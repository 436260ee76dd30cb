// Timing of one sequencing repetition over the largest joined table a run
// makes (a 5000-letter chain with 99 % positive errors), by scan, through
// the overlap index alone, and following the walk states kept over it, and
// of building the index.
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
    WalkStates states;
};

// Built once per percentage: the chain comes from its own generator, so it
// is the same whatever the clock; every later draw is seeded from the fixed
// clock.
Input &input(int percentage)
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

enum Searches { BY_SCAN, BY_INDEX, BY_STATES, BY_FRESH_STATES };

void sequence(benchmark::State &state, Searches searches)
{
    Input &in = input(static_cast<int>(state.range(1)));
    clock_fix(FIXED_TIME);
    const OverlapIndex *index = searches == BY_SCAN ? nullptr : &in.index;
    WalkStates *states = searches == BY_STATES || searches == BY_FRESH_STATES ? &in.states : nullptr;
    int repetition = static_cast<int>(state.range(0));
    char out[CHAIN_CAPACITY];
    for (auto _ : state) {
        if (searches == BY_FRESH_STATES) {
            // As a run's first repetition meets them: every state asked anew.
            state.PauseTiming();
            in.states.stamp = 0;
            ready_walk_states(index, states);
            state.ResumeTiming();
        }
        clear_chars(CHAIN_CAPACITY, out);
        int result = sequence_once(repetition, in.rows, in.joined, out, index, states);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows"] = in.rows;
    state.counters["letters"] = buffer_letters(out);
}

void BM_sequence_scan(benchmark::State &state)
{
    sequence(state, BY_SCAN);
}

// The index, and the states over it, must give the scan's chain, or their
// timing means nothing.
bool same_chain_as_the_scan(benchmark::State &state, Searches searches)
{
    Input &in = input(static_cast<int>(state.range(1)));
    clock_fix(FIXED_TIME);
    int repetition = static_cast<int>(state.range(0));
    char by_scan[CHAIN_CAPACITY], other[CHAIN_CAPACITY];
    clear_chars(CHAIN_CAPACITY, by_scan);
    clear_chars(CHAIN_CAPACITY, other);
    WalkStates *states = searches == BY_INDEX ? nullptr : &in.states;
    int scan_result = sequence_once(repetition, in.rows, in.joined, by_scan, nullptr);
    int other_result = sequence_once(repetition, in.rows, in.joined, other, &in.index, states);
    if (scan_result != other_result || std::memcmp(by_scan, other, CHAIN_CAPACITY) != 0) {
        state.SkipWithError("the scan sequenced a different chain");
        return false;
    }
    return true;
}

// The repetitions of a run: the searches through the index, their answers
// kept as walk states from one repetition to the next.
void BM_sequence_index(benchmark::State &state)
{
    if (same_chain_as_the_scan(state, BY_STATES))
        sequence(state, BY_STATES);
}

// A repetition that meets every state for the first time.
void BM_sequence_fresh_states(benchmark::State &state)
{
    if (same_chain_as_the_scan(state, BY_FRESH_STATES))
        sequence(state, BY_FRESH_STATES);
}

// Every step asked of the index, nothing kept.
void BM_sequence_index_alone(benchmark::State &state)
{
    if (same_chain_as_the_scan(state, BY_INDEX))
        sequence(state, BY_INDEX);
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
    state.counters["states_bytes"] = static_cast<double>(sizeof(WalkStates));
}

}  // namespace

// Arguments: repetition index, percentage of positive errors. 99 % makes the
// largest table; 0 % lets the walks follow the chain much farther.
BENCHMARK(BM_sequence_scan)->ArgsProduct({{0, 1, 2}, {99, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sequence_index)->ArgsProduct({{0, 1, 2}, {99, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sequence_fresh_states)->ArgsProduct({{0, 1, 2}, {99, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sequence_index_alone)->ArgsProduct({{0, 1, 2}, {99, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_build_index)->Arg(99)->Arg(0)->Unit(benchmark::kMillisecond);
