// One sequencing run: draws seed rows until one can be walked to the left,
// walks right from it and assembles the sequenced chain.
#include "sequencing.h"

#include "clock.h"
#include "random.h"
#include "walks.h"

namespace {

// Retry seeds are t+1, t+2, ... taken as unsigned: after 2^32 of them every
// seed has been tried and the draws only repeat, so that is where retrying
// stops being able to help.
constexpr unsigned long long SEED_VALUES = 1ULL << 32;

bool any_row_walks_left(int n, const OligoRow *table, const OverlapIndex *index, WalkStates *states)
{
    for (int r = 0; r < n; ++r)
        if (row_walks_left(r, table, index, states))
            return true;
    return false;
}

int draw_row(int n)
{
    return random_next() % n;
}

}  // namespace

int sequence_once(int repetition, int n, const OligoRow *joined, char *out, const OverlapIndex *index,
                  WalkStates *states)
{
    if (n < 1 || n > JOINED_ROWS)
        return -1;
    states = ready_walk_states(index, states);
    std::time_t t = clock_now();
    random_seed(static_cast<unsigned>(t + repetition));
    int row = draw_row(n);

    // A seed is kept once its left walk yields a letter, which its first
    // step decides; seeds that fail it are redrawn without walking. Without
    // a row that walks left the redraws could never end; with one they go on
    // until it is drawn. Neither test draws anything, so the sequence of
    // draws stays the same.
    if (!row_walks_left(row, joined, index, states)) {
        if (!any_row_walks_left(n, joined, index, states))
            return -1;
        for (unsigned long long tries = 0; !row_walks_left(row, joined, index, states); ++tries) {
            if (tries == SEED_VALUES)
                return -1;
            ++t;
            random_seed(static_cast<unsigned>(t));
            row = draw_row(n);
        }
    }
    char seed[ROW_WIDTH];
    copy_cell(joined[row], seed);
    // Each walk clears its own buffer. The sequenced chain holds 5000
    // letters, the left walk's and the seed's first: the right walk is only
    // needed for the room they leave.
    char left[CHAIN_CAPACITY], right[CHAIN_CAPACITY];
    walk_left(0, seed, joined, left, index, states);
    int room = CHAIN_CAPACITY - buffer_letters(left) - oligo_length(seed);
    walk_right_letters(room, seed, joined, right, index, states);
    assemble(seed, left, right, out);
    return 0;
}
