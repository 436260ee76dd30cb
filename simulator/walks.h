// Extension walks from a seed row through the joined table, and the assembly
// of the sequenced chain.
#pragma once

#include "oligo.h"
#include "overlap_index.h"

// What a search gives depends only on its probe, and a walk's next probe is
// what the search found, so a walk through one table is a chain of states:
// one per probe a walk can meet, keeping the search's answer for it, asked
// of the index the first time it is needed and then followed.
//
// A left walk's probes are rows (less their last letter, which the walk
// drops itself): its state for row r keeps the row found for it. A right
// walk's probes are rows, or rows less their first letter (what a row equal
// to the trimmed probe leaves): its state 2r + k, for row r less its first k
// letters, keeps the letters the step adds and the next state.
//
// A left walk adds one letter a step, and following one state a letter is
// a load that waits for the one before. So each left state also keeps, once
// a walk has asked for it, the letters of its next 16 steps and the row
// they lead to: a long left walk then takes 16 letters a load.
constexpr int STATE_UNKNOWN = -2;  // not asked yet
constexpr int STATE_END = -1;      // no row continues the walk

struct RightState {
    char letters[ROW_WIDTH];  // the step's extension, empty marks after it
    int length;               // letters in it
    int next;                 // 2 * row + k, or STATE_UNKNOWN, STATE_END
};

constexpr int LEFT_RUN = 16;  // steps of a left run

// The left walk's next 16 steps from a row it found: that row's first
// letter and those of the 15 rows found after it (fewer, and then `after`
// is STATE_END, when the walk ends sooner), and the row found after them.
struct LeftRun {
    char letters[LEFT_RUN];  // empty marks after the last
    int steps;               // letters in it
    int after;               // the row found at the next step, or STATE_UNKNOWN, STATE_END
};

struct WalkStates {
    unsigned long long stamp = 0;  // the index build these answers are for; 0 for none
    int left[JOINED_ROWS];         // the row found, or STATE_UNKNOWN, STATE_END
    LeftRun left_run[JOINED_ROWS];
    RightState right[2 * JOINED_ROWS];
};
// 20000 * (4 + 24) + 40000 * 24 bytes: about 1.5 MB, whatever the walks meet.
static_assert(sizeof(RightState) == 24 && sizeof(LeftRun) == 24, "a state is its letters and two counts");
// Right state ids 2r + k, for every row r and k of 0 or 1, and rows, are
// never negative, so neither can be taken for the marks of a state.
static_assert(STATE_UNKNOWN < 0 && STATE_END < 0 && STATE_UNKNOWN != STATE_END, "marks apart from rows and ids");
static_assert(sizeof(WalkStates::right) / sizeof(RightState) == 2 * JOINED_ROWS, "one right state per 2r + k");
static_assert(sizeof(WalkStates) <= 1536 * 1024, "walk states stay within 1.5 MB");

// The states when they can answer for the table the index was built over,
// emptied first when they were kept for another build; null when the index
// cannot answer (none given, or not built), and the walks then search.
WalkStates *ready_walk_states(const OverlapIndex *index, WalkStates *states);

// Copies the cell's letters into the 5000-character buffer from `position`;
// letters that would fall past the buffer are dropped. Returns the position
// after the last letter written, or -1 for a position outside 0..5000.
int append_oligo(int position, const char *cell, char *buffer);

// Collects the letters before the seed, nearest first. Returns -1 when no row
// continued the walk, 0 after the 5000th step. The searches go through the
// index when one is given, and the answers are kept in `states` when those
// are given too.
int walk_left(int position, const char *seed, const OligoRow *table, char *buffer,
              const OverlapIndex *index = nullptr, WalkStates *states = nullptr);

// Collects the letters after the seed, in chain order. Returns as walk_left.
int walk_right(int position, const char *seed, const OligoRow *table, char *buffer,
               const OverlapIndex *index = nullptr, WalkStates *states = nullptr);

// The right walk as far as its first `wanted` letters, for a caller that
// keeps no more of it: the buffer holds the walk's letters, or at least its
// first `wanted` (none for `wanted` <= 0) when the walk follows states and
// stops there. Returns the letters in the buffer.
int walk_right_letters(int wanted, const char *seed, const OligoRow *table, char *buffer, const OverlapIndex *index,
                       WalkStates *states);

// Whether row `row` of the table can be walked left: the first step of
// walk_left from it finds a row.
bool row_walks_left(int row, const OligoRow *table, const OverlapIndex *index, WalkStates *states);

// Writes the left walk reversed, the seed and the right walk into `out`, at
// most 5000 letters. Returns 0.
int assemble(const char *seed, const char *left, const char *right, char *out);
