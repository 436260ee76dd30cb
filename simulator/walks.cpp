// Extension walks: each step asks one overlap search and moves on to the row
// it found. Letters beyond a buffer's 5000 are dropped so that a long walk
// keeps going without writing past its buffer. With walk states, each
// search's answer is kept, and a step the walks met before is followed from
// memory instead of asked again.
#include "walks.h"

#include <cstdint>
#include <cstring>

#include "overlap.h"
#include "words.h"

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

// ---------------------------------------------------------------------------
// Answers kept as states

void empty_states(WalkStates *states)
{
    for (int &row : states->left)
        row = STATE_UNKNOWN;
    for (LeftRun &run : states->left_run)
        run.after = STATE_UNKNOWN;
    for (RightState &state : states->right)
        state.next = STATE_UNKNOWN;
}

// The left search for a probe, less its last letter as the walk drops it:
// the row found, or STATE_END.
int answer_left(const OverlapIndex *index, const char *probe)
{
    char trimmed[ROW_WIDTH];
    copy_cell(probe, trimmed);
    drop_last(trimmed);
    int found = index_left_row(index, trimmed);
    return found == NO_ROW ? STATE_END : found;
}

int left_state(const OligoRow *table, const OverlapIndex *index, WalkStates *states, int row)
{
    int &found = states->left[row];
    if (found == STATE_UNKNOWN)
        found = answer_left(index, table[row]);
    return found;
}

// The run of 16 steps that starts by appending the first letter of `row`,
// a row the walk found, gathered from the single states.
const LeftRun &left_run(const OligoRow *table, const OverlapIndex *index, WalkStates *states, int row)
{
    LeftRun &run = states->left_run[row];
    if (run.after == STATE_UNKNOWN) {
        clear_chars(LEFT_RUN, run.letters);
        run.steps = 0;
        int found = row;
        while (found != STATE_END && run.steps < LEFT_RUN) {
            run.letters[run.steps++] = table[found][0];
            found = left_state(table, index, states, found);
        }
        run.after = found;
    }
    return run;
}

// The right search for a probe: the letters it adds and the probe it leaves,
// as a state. The search drops the probe's first letter; a row equal to what
// remains leaves that row less its first letter (none when it has one
// letter, which ends the walk), and otherwise the held row is the next probe
// whole.
void answer_right(const OligoRow *table, const OverlapIndex *index, const char *probe, RightState *state)
{
    char trimmed[ROW_WIDTH];
    copy_cell(probe, trimmed);
    drop_first(trimmed);
    int equal = NO_ROW, held = NO_ROW;
    index_right_rows(index, trimmed, &equal, &held);

    clear_chars(ROW_WIDTH, state->letters);
    state->length = 0;
    if (held != NO_ROW) {
        // The held row extends the trimmed probe, so it is the longer.
        copy_letters_from(table[held], oligo_length(trimmed), state->letters);
        state->length = oligo_length(table[held]) - oligo_length(trimmed);
    }
    if (equal != NO_ROW)
        state->next = oligo_length(table[equal]) > 1 ? 2 * equal + 1 : STATE_END;
    else
        state->next = held != NO_ROW ? 2 * held : STATE_END;
}

const RightState &right_state(const OligoRow *table, const OverlapIndex *index, WalkStates *states, int id)
{
    RightState &state = states->right[id];
    if (state.next == STATE_UNKNOWN) {
        // State 2r + k is row r less its first k letters.
        char probe[ROW_WIDTH];
        copy_cell(table[id / 2], probe);
        if (id % 2 == 1)
            drop_first(probe);
        answer_right(table, index, probe, &state);
    }
    return state;
}

// Appends a state's letters. Its cell holds empty marks after them, and the
// buffer was cleared, so copying the whole cell writes what appending its
// letters writes, as long as the cell fits.
int append_state(int position, const RightState &state, char *buffer)
{
    if (position + ROW_WIDTH <= CHAIN_CAPACITY) {
        std::memcpy(buffer + position, state.letters, ROW_WIDTH);
        return position + state.length;
    }
    for (int i = 0; i < state.length && position < CHAIN_CAPACITY; ++i)
        buffer[position++] = state.letters[i];
    return position;
}

// The walks step by step as the rules put them: through find_overlap.
int search_left_walk(int position, char *probe, const OligoRow *table, char *buffer, const OverlapIndex *index)
{
    char match[ROW_WIDTH], extension[ROW_WIDTH];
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

int search_right_walk(int position, char *probe, const OligoRow *table, char *buffer, const OverlapIndex *index)
{
    char match[ROW_WIDTH], extension[ROW_WIDTH];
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

// The same steps through the states: the seed's answer is asked, every later
// one is the state of the row found. Each step appends the found row's
// first letter.
int follow_left_walk(int position, const char *seed, const OligoRow *table, char *buffer,
                     const OverlapIndex *index, WalkStates *states)
{
    int row = answer_left(index, seed);
    for (int step = 0;;) {
        if (row == STATE_END)
            return -1;
        // A whole run, when its 16 steps end before the walk's last and its
        // letters fit: the same letters, the same row after them, and a run
        // cut short ends the walk at the row that ends it. The run's cell
        // holds empty marks after a short run's letters, and the buffer was
        // cleared, so it is copied whole.
        if (step + LEFT_RUN < MAX_STEPS && position + LEFT_RUN <= CHAIN_CAPACITY) {
            const LeftRun &run = left_run(table, index, states, row);
            std::memcpy(buffer + position, run.letters, LEFT_RUN);
            position += run.steps;
            step += run.steps;
            row = run.after;
            continue;
        }
        if (position < CHAIN_CAPACITY)
            buffer[position++] = table[row][0];
        if (++step == MAX_STEPS)
            return 0;
        row = left_state(table, index, states, row);
    }
}

// Stops early, once `wanted` letters are written, for a caller that keeps no
// more of the walk (and then has no use for its result).
int follow_right_walk(int position, int wanted, const char *seed, const OligoRow *table, char *buffer,
                      const OverlapIndex *index, WalkStates *states)
{
    RightState first;
    answer_right(table, index, seed, &first);
    const RightState *state = &first;
    for (int step = 0;;) {
        if (state->next == STATE_END)
            return -1;
        position = append_state(position, *state, buffer);
        if (++step == MAX_STEPS || position >= wanted)
            return 0;
        state = &right_state(table, index, states, state->next);
    }
}

}  // namespace

WalkStates *ready_walk_states(const OverlapIndex *index, WalkStates *states)
{
    if (states == nullptr || index == nullptr || index->built != 1)
        return nullptr;
    if (states->stamp != index->stamp) {
        empty_states(states);
        states->stamp = index->stamp;
    }
    return states;
}

int walk_left(int position, const char *seed, const OligoRow *table, char *buffer, const OverlapIndex *index,
              WalkStates *states)
{
    char probe[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    if (!start_walk(position, seed, probe, match, extension, buffer))
        return -1;
    if (WalkStates *ready = ready_walk_states(index, states))
        return follow_left_walk(position, seed, table, buffer, index, ready);
    return search_left_walk(position, probe, table, buffer, index);
}

int walk_right(int position, const char *seed, const OligoRow *table, char *buffer, const OverlapIndex *index,
               WalkStates *states)
{
    char probe[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    if (!start_walk(position, seed, probe, match, extension, buffer))
        return -1;
    if (WalkStates *ready = ready_walk_states(index, states))
        return follow_right_walk(position, CHAIN_CAPACITY + 1, seed, table, buffer, index, ready);
    return search_right_walk(position, probe, table, buffer, index);
}

int walk_right_letters(int wanted, const char *seed, const OligoRow *table, char *buffer, const OverlapIndex *index,
                       WalkStates *states)
{
    WalkStates *ready = ready_walk_states(index, states);
    if (ready == nullptr) {
        walk_right(0, seed, table, buffer, index);
        return buffer_letters(buffer);
    }
    clear_chars(CHAIN_CAPACITY, buffer);
    if (wanted > 0)
        follow_right_walk(0, wanted, seed, table, buffer, index, ready);
    return buffer_letters(buffer);
}

bool row_walks_left(int row, const OligoRow *table, const OverlapIndex *index, WalkStates *states)
{
    if (row < 0 || row >= JOINED_ROWS)
        return false;
    if (WalkStates *ready = ready_walk_states(index, states))
        return left_state(table, index, ready, row) != STATE_END;
    char probe[ROW_WIDTH], match[ROW_WIDTH], extension[ROW_WIDTH];
    copy_cell(table[row], probe);
    drop_last(probe);
    return find_overlap(table, index, SEARCH_LEFT, probe, match, extension) == 1;
}

namespace {

// out[i] = from[n - 1 - i] for i < n, eight letters at a time: eight bytes
// read as one word and byte-swapped are the same bytes in reverse order,
// whichever byte order the machine has.
void copy_reversed(int n, const char *from, char *out)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, from + n - i - 8, sizeof word);
        word = __builtin_bswap64(word);
        std::memcpy(out + i, &word, sizeof word);
    }
    for (; i < n; ++i)
        out[i] = from[n - 1 - i];
}

}  // namespace

int assemble(const char *seed, const char *left, const char *right, char *out)
{
    // The left walk reversed, farthest letter first.
    int left_length = buffer_letters(left);
    copy_reversed(left_length, left, out);
    int at = append_oligo(left_length, seed, out);
    int right_length = buffer_letters(right);
    int room = CHAIN_CAPACITY - at;
    std::memcpy(out + at, right, static_cast<std::size_t>(right_length < room ? right_length : room));
    return 0;
}
