// Fuzz target: any table, probe and seed through the overlap searches (both
// modes and a mode that is neither), the overlap index, the two walks (by
// scan, through the index, and following walk states), append_oligo and
// assemble. Nothing may be written past a cell, a buffer or the table, nor
// read past the table; the index and the states must answer exactly as the
// scan does; walks must end; an assembly holds at most 5000 letters.
//
// Input: one flag byte, then the probe, the seed and the rows, each decoded
// as a cell. Flag bit 0: cells are taken as 16 raw bytes (any characters,
// letters after an empty mark) instead of a length byte and that many
// letters of "ACGT". Flag bit 1: the rows are repeated over all 20000 rows,
// so that the searches meet a table without an empty row. The flag's high
// four bits are a third search mode to try.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guarded.h"
#include "oligo.h"
#include "overlap.h"
#include "overlap_index.h"
#include "walks.h"

namespace {

constexpr int MAX_ROWS = 128;  // rows taken from one input: keeps a scanned walk of 5000 steps fast

using Cell = Guarded<ROW_WIDTH>;
using Buffer = Guarded<CHAIN_CAPACITY>;
using TableBlock = Guarded<JOINED_ROWS * ROW_WIDTH>;

struct Bytes {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

void decode_cell(Bytes &in, bool raw, char *cell)
{
    clear_chars(ROW_WIDTH, cell);
    if (raw) {
        for (int i = 0; i < ROW_WIDTH; ++i)
            cell[i] = static_cast<char>(in.next());
        return;
    }
    int length = in.next() % (ROW_WIDTH + 1);
    for (int i = 0; i < length; ++i)
        cell[i] = NUCLEOTIDES[in.next() & 3];
}

bool is_letter(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

// An output cell: letters from position 0, then only empty marks.
bool well_formed(const char *cell)
{
    int n = oligo_length(cell);
    for (int i = n; i < ROW_WIDTH; ++i)
        if (cell[i] != EMPTY_MARK)
            return false;
    return true;
}

bool same_cell(const char *a, const char *b)
{
    return std::memcmp(a, b, ROW_WIDTH) == 0;
}

// Rows of content: up to the first empty row, at most 20000.
int content_rows(const OligoRow *table, bool *foreign)
{
    *foreign = false;
    int n = 0;
    while (n < JOINED_ROWS && table[n][0] != EMPTY_MARK) {
        for (int i = 0; i < oligo_length(table[n]); ++i)
            if (!is_letter(table[n][i]))
                *foreign = true;
        ++n;
    }
    return n;
}

// One search by the scan and through the index, on copies of the probe.
void check_search(const OligoRow *table, const OverlapIndex *index, int mode, const char *probe)
{
    Cell p1, m1, e1, p2, m2, e2;
    p1.arm(0);
    p2.arm(0);
    std::memcpy(p1.data(), probe, ROW_WIDTH);
    std::memcpy(p2.data(), probe, ROW_WIDTH);
    // Junk in the outputs: the search must clear them itself.
    m1.arm('z');
    e1.arm('z');
    m2.arm('z');
    e2.arm('z');
    int scanned = search_overlap(table, mode, p1.data(), m1.data(), e1.data());
    int indexed = find_overlap(table, index, mode, p2.data(), m2.data(), e2.data());
    FUZZ_CHECK(p1.intact() && m1.intact() && e1.intact() && p2.intact() && m2.intact() && e2.intact());

    FUZZ_CHECK(scanned == -1 || scanned == 0 || scanned == 1);
    FUZZ_CHECK(well_formed(m1.data()) && well_formed(e1.data()));
    if (mode == SEARCH_LEFT) {
        FUZZ_CHECK(same_cell(p1.data(), probe));
        if (scanned == 1) {
            FUZZ_CHECK(oligo_length(e1.data()) == 1 && e1.data()[0] == m1.data()[0]);
            FUZZ_CHECK(oligo_length(m1.data()) >= 2);
        } else {
            FUZZ_CHECK(m1.data()[0] == EMPTY_MARK && e1.data()[0] == EMPTY_MARK);
        }
    } else if (mode == SEARCH_RIGHT) {
        char trimmed[ROW_WIDTH];
        copy_cell(probe, trimmed);
        drop_first(trimmed);
        FUZZ_CHECK(same_cell(p1.data(), trimmed));
        if (scanned == -1)
            FUZZ_CHECK(m1.data()[0] == EMPTY_MARK && e1.data()[0] == EMPTY_MARK);
    } else {
        FUZZ_CHECK(scanned == 0 && m1.data()[0] == EMPTY_MARK && e1.data()[0] == EMPTY_MARK);
        FUZZ_CHECK(same_cell(p1.data(), probe));
    }

    if (index != nullptr) {
        FUZZ_CHECK(indexed == scanned);
        FUZZ_CHECK(same_cell(p1.data(), p2.data()));
        FUZZ_CHECK(same_cell(m1.data(), m2.data()));
        FUZZ_CHECK(same_cell(e1.data(), e2.data()));
    }
}

// A walk buffer: at most 5000 characters up to its first empty mark, then
// only empty marks.
int walk_letters(const char *buffer)
{
    int n = buffer_letters(buffer);
    for (int i = n; i < CHAIN_CAPACITY; ++i)
        FUZZ_CHECK(buffer[i] == EMPTY_MARK);
    return n;
}

using Walk = int (*)(int, const char *, const OligoRow *, char *, const OverlapIndex *, WalkStates *);

// One walk through the index alone, then following the states: both must
// leave the same buffer and result.
int check_walk_through_index(Walk walk, const OligoRow *table, const OverlapIndex *index, WalkStates *states,
                             const char *seed, Buffer &out)
{
    static Buffer *by_states = new Buffer;
    Cell seed_cell;
    int results[2];
    Buffer *buffers[2] = {&out, by_states};
    for (int i = 0; i < 2; ++i) {
        buffers[i]->arm('z');
        seed_cell.arm(0);
        std::memcpy(seed_cell.data(), seed, ROW_WIDTH);
        results[i] = walk(0, seed_cell.data(), table, buffers[i]->data(), index, i == 0 ? nullptr : states);
        FUZZ_CHECK(buffers[i]->intact() && seed_cell.intact());
        FUZZ_CHECK(same_cell(seed_cell.data(), seed));
        FUZZ_CHECK(results[i] == -1 || results[i] == 0);
        walk_letters(buffers[i]->data());
    }
    FUZZ_CHECK(results[1] == results[0]);
    FUZZ_CHECK(std::memcmp(out.data(), by_states->data(), CHAIN_CAPACITY) == 0);
    return results[0];
}

// Runs one walk by the scan (unless skipped), through the index and along
// the states, and leaves the scan's buffer (or the index's when the scan was
// skipped) in out.
void check_walk(Walk walk, const OligoRow *table, const OverlapIndex *index, WalkStates *states, const char *seed,
                bool scan, Buffer &out)
{
    Cell seed_cell;
    seed_cell.arm(0);
    std::memcpy(seed_cell.data(), seed, ROW_WIDTH);
    int scanned = 0;
    if (scan) {
        out.arm('z');  // the walk clears its buffer itself
        scanned = walk(0, seed_cell.data(), table, out.data(), nullptr, nullptr);
        FUZZ_CHECK(out.intact() && seed_cell.intact());
        FUZZ_CHECK(scanned == -1 || scanned == 0);
        FUZZ_CHECK(same_cell(seed_cell.data(), seed));
        walk_letters(out.data());
    }
    if (index == nullptr)
        return;
    static Buffer *other = new Buffer;
    Buffer &indexed_out = scan ? *other : out;
    int indexed = check_walk_through_index(walk, table, index, states, seed, indexed_out);
    if (scan) {
        FUZZ_CHECK(indexed == scanned);
        FUZZ_CHECK(std::memcmp(out.data(), indexed_out.data(), CHAIN_CAPACITY) == 0);
    }
}

void check_assemble(const char *seed, Buffer &left, Buffer &right)
{
    static Buffer *out = new Buffer;
    out->arm(EMPTY_MARK);  // cleared by the caller, as the sequencing run does
    int left_length = walk_letters(left.data());
    int right_length = walk_letters(right.data());
    FUZZ_CHECK(assemble(seed, left.data(), right.data(), out->data()) == 0);
    FUZZ_CHECK(out->intact() && left.intact() && right.intact());

    char expected[CHAIN_CAPACITY] = {};
    int n = 0;
    for (int i = left_length - 1; i >= 0 && n < CHAIN_CAPACITY; --i)
        expected[n++] = left.data()[i];
    for (int i = 0; i < oligo_length(seed) && n < CHAIN_CAPACITY; ++i)
        expected[n++] = seed[i];
    for (int i = 0; i < right_length && n < CHAIN_CAPACITY; ++i)
        expected[n++] = right.data()[i];
    FUZZ_CHECK(std::memcmp(out->data(), expected, CHAIN_CAPACITY) == 0);
}

void check_append(int position, const char *cell)
{
    static Buffer *buffer = new Buffer;
    buffer->arm('z');
    int end = append_oligo(position, cell, buffer->data());
    FUZZ_CHECK(buffer->intact());
    if (position < 0 || position > CHAIN_CAPACITY) {
        FUZZ_CHECK(end == -1);
        return;
    }
    int length = oligo_length(cell);
    int expected_end = position + length < CHAIN_CAPACITY ? position + length : CHAIN_CAPACITY;
    FUZZ_CHECK(end == expected_end);
    for (int i = 0; i < CHAIN_CAPACITY; ++i) {
        char expected = i >= position && i < end ? cell[i - position] : 'z';
        FUZZ_CHECK(buffer->data()[i] == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TableBlock *block = new TableBlock;
    static OverlapIndex *index = new OverlapIndex;
    static WalkStates *states = new WalkStates;
    if (size == 0)
        return 0;
    Bytes in{data, size, 0};
    std::uint8_t flags = in.next();
    bool raw = (flags & 1) != 0;
    bool fill = (flags & 2) != 0;
    int other_mode = flags >> 4;

    char probe[ROW_WIDTH], seed[ROW_WIDTH];
    decode_cell(in, raw, probe);
    decode_cell(in, raw, seed);

    block->arm(EMPTY_MARK);
    OligoRow *table = reinterpret_cast<OligoRow *>(block->data());
    int given = 0;
    while (!in.empty() && given < MAX_ROWS)
        decode_cell(in, raw, table[given++]);
    if (fill && given > 0)
        for (int r = given; r < JOINED_ROWS; ++r)
            copy_cell(table[r % given], table[r]);

    bool foreign = false;
    int rows = content_rows(table, &foreign);
    int built = build_overlap_index(table, index);
    FUZZ_CHECK(block->intact());

    FUZZ_CHECK(built == (foreign ? -1 : rows));
    const OverlapIndex *usable = built >= 0 ? index : nullptr;

    check_search(table, usable, SEARCH_LEFT, probe);
    check_search(table, usable, SEARCH_RIGHT, probe);
    check_search(table, usable, other_mode, probe);

    // A right walk by the scan over a table without an empty row examines
    // all 20000 rows at each of its 5000 steps: too slow to fuzz, so such a
    // table is walked right through the index only.
    static Buffer *left = new Buffer;
    static Buffer *right = new Buffer;
    bool scan_right = !(fill && rows == JOINED_ROWS);
    check_walk(walk_left, table, usable, states, seed, true, *left);
    if (scan_right || usable != nullptr)
        check_walk(walk_right, table, usable, states, seed, scan_right, *right);
    else
        right->arm(EMPTY_MARK);
    check_assemble(seed, *left, *right);
    check_append(CHAIN_CAPACITY - 16 + (static_cast<unsigned char>(seed[0]) % 24), probe);
    check_append(static_cast<unsigned char>(probe[0]) % 8 - 1, seed);
    FUZZ_CHECK(block->intact());
    return 0;
}
