// One sequencing run: draws seed rows until one can be walked to the left,
// walks right from it and assembles the sequenced chain.
#include "sequencing.h"

#include "clock.h"
#include "overlap.h"
#include "random.h"
#include "walks.h"

namespace {

// Retry seeds are t+1, t+2, ... taken as unsigned: after 2^32 of them every
// seed has been tried and the draws only repeat, so that is where retrying
// stops being able to help.
constexpr unsigned long long SEED_VALUES = 1ULL << 32;

// A row can be walked left when the left search for it, less its last
// letter, finds a row: exactly the first step of walk_left.
bool row_walks_left(const OligoRow *table, const OverlapIndex *index, const char *row)
{
    char probe[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    copy_cell(row, probe);
    drop_last(probe);
    return find_overlap(table, index, SEARCH_LEFT, probe, match, extension) == 1;
}

bool any_row_walks_left(int n, const OligoRow *table, const OverlapIndex *index)
{
    for (int r = 0; r < n; ++r)
        if (row_walks_left(table, index, table[r]))
            return true;
    return false;
}

void draw_seed(int n, const OligoRow *joined, char *seed)
{
    copy_cell(joined[random_next() % n], seed);
}

}  // namespace

int sequence_once(int repetition, int n, const OligoRow *joined, char *out, const OverlapIndex *index)
{
    if (n < 1 || n > JOINED_ROWS)
        return -1;
    std::time_t t = clock_now();
    random_seed(static_cast<unsigned>(t + repetition));
    char seed[ROW_WIDTH];
    draw_seed(n, joined, seed);

    // A seed is kept once its left walk yields a letter, which its first
    // step decides; seeds that fail it are redrawn without walking. Without
    // a row that walks left the redraws could never end; with one they go on
    // until it is drawn. Neither test draws anything, so the sequence of
    // draws stays the same.
    if (!row_walks_left(joined, index, seed)) {
        if (!any_row_walks_left(n, joined, index))
            return -1;
        for (unsigned long long tries = 0; !row_walks_left(joined, index, seed); ++tries) {
            if (tries == SEED_VALUES)
                return -1;
            ++t;
            random_seed(static_cast<unsigned>(t));
            draw_seed(n, joined, seed);
        }
    }
    // Each walk clears its own buffer.
    char left[CHAIN_CAPACITY], right[CHAIN_CAPACITY];
    walk_left(0, seed, joined, left, index);
    walk_right(0, seed, joined, right, index);
    assemble(seed, left, right, out);
    return 0;
}
