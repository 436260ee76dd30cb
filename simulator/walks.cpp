// Extension walks: each step asks one overlap search and moves on to the row
// it found. Letters beyond a buffer's 5000 are dropped so that a long walk
// keeps going without writing past its buffer.
#include "walks.h"

#include "overlap.h"

constexpr int MAX_STEPS = 5000;

int append_oligo(int position, const char *cell, char *buffer)
{
    if (position < 0 || position > CHAIN_CAPACITY)
        return -1;
    int n = oligo_length(cell);
    for (int i = 0; i < n && position < CHAIN_CAPACITY; ++i)
        buffer[position++] = cell[i];
    return position;
}

namespace {

// Every walk starts from a copy of the seed, empty cells and an empty buffer.
// Returns false for a start position outside the buffer.
bool start_walk(int position, const char *seed, char *probe, char *match, char *extension, char *buffer)
{
    copy_cell(seed, probe);
    clear_chars(ROW_WIDTH, match);
    clear_chars(ROW_WIDTH, extension);
    clear_chars(CHAIN_CAPACITY, buffer);
    return position >= 0 && position <= CHAIN_CAPACITY;
}

}  // namespace

int walk_left(int position, const char *seed, const OligoRow *table, char *buffer, const OverlapIndex *index)
{
    char probe[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    if (!start_walk(position, seed, probe, match, extension, buffer))
        return -1;

    for (int step = 0; step < MAX_STEPS; ++step) {
        drop_last(probe);
        find_overlap(table, index, SEARCH_LEFT, probe, match, extension);
        if (extension[0] == EMPTY_MARK)
            return -1;
        position = append_oligo(position, extension, buffer);
        copy_cell(match, probe);
    }
    return 0;
}

int walk_right(int position, const char *seed, const OligoRow *table, char *buffer, const OverlapIndex *index)
{
    char probe[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    if (!start_walk(position, seed, probe, match, extension, buffer))
        return -1;

    for (int step = 0; step < MAX_STEPS; ++step) {
        // The search trims the probe's first letter itself.
        find_overlap(table, index, SEARCH_RIGHT, probe, match, extension);
        if (match[0] == EMPTY_MARK)
            return -1;
        position = append_oligo(position, extension, buffer);
        copy_cell(match, probe);
    }
    return 0;
}

namespace {

// Letters of a walk buffer: up to its first empty mark; a full buffer has none.
int walk_length(const char *buffer)
{
    int n = 0;
    while (n < CHAIN_CAPACITY && buffer[n] != EMPTY_MARK)
        ++n;
    return n;
}

}  // namespace

int assemble(const char *seed, const char *left, const char *right, char *out)
{
    int at = 0;
    for (int i = walk_length(left) - 1; i >= 0 && at < CHAIN_CAPACITY; --i)
        out[at++] = left[i];
    at = append_oligo(at, seed, out);
    int right_length = walk_length(right);
    for (int i = 0; i < right_length && at < CHAIN_CAPACITY; ++i)
        out[at++] = right[i];
    return 0;
}
