// Overlap searches answered from an index over the joined table instead of a
// scan of its rows. The scan in overlap.cpp stays the reference; what the
// index keeps follows from its rules.
//
// Left search. With s the row without its first letter and q the probe's
// first letters (at most 15, since the scan compares probe[0..14] with
// row[1..15]), the scan compares min(|s|, |q|) pairs and accepts the row when
// that is at least one pair and all of them agree: s and q are both non-empty
// and one is a prefix of the other. It returns the first such row in table
// order. Those rows are the ones whose s is a prefix of q (s ends on q's
// path) and, the ones whose s begins with q. For each prefix of up to seven
// letters the index keeps the first row whose s is exactly it (`ends`) and
// the first whose s begins with it (`below`): for a probe of up to seven
// letters the answer is the least of `ends` along its prefixes and `below`
// of the whole probe. For a longer probe, the rows whose s is longer than
// seven letters and agrees with it all share its first seven letters, so
// they are the probe's bucket; the first of them that agrees, in table order,
// joins the `ends` of the short prefixes.
//
// Right search. With q the probe after drop_first (at most 15 letters), the
// scan stops at the first row equal to q, E, and until then keeps the row
// that extends q farthest, a later row replacing the held one only when its
// extension is strictly longer. For a prefix of up to seven letters the index
// plays the scan at build time: rows are taken in table order, and each one
// does at every prefix node above its end what the scan does when it meets
// the row (it becomes the held row unless E came before it or it is no
// longer than the held one), and sets E at the node where it ends. For a
// longer q, every row equal to or extending it is longer than seven letters
// and in q's bucket, and running the scan's rule over the bucket in table
// order gives what the scan over the whole table gives.
//
// A bucket holds each string once, at its first row: a later equal row
// neither matches first on the left nor extends farther on the right, and it
// cannot be E. Outputs and results then follow the scan: with E, match is row
// E from its second letter, extension the held row's letters from position
// |q| (or nothing), result 1; without E, match is the held row whole and the
// result 1 when there is one, -1 when there is none; and a table whose
// content fills all 20000 rows gives 0 in place of every result the scan
// reaches only at the table's end (the left search's -1, and the right
// search's 1 or -1 without E).
//
// Cost. A search reads at most eight nodes, at computed places, and one
// bucket. Rows of a joined table share seven letters by chance about as
// often as there are rows per bucket (16 000 rows, 16 384 buckets), or where
// the chain repeats itself, and then mostly as equal strings, which a bucket
// holds once.
#include "overlap_index.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "overlap.h"
#include "words.h"

namespace {

inline int least(int a, int b)
{
    return a < b ? a : b;
}

// Place of the first node of each level, and the bits of a prefix of each
// length in packed codes.
constexpr int LEVEL_START[PREFIX_LETTERS + 1] = {0, 1, 5, 21, 85, 341, 1365, 5461};
constexpr unsigned PREFIX_BITS[PREFIX_LETTERS + 1] = {0x0, 0x3, 0xF, 0x3F, 0xFF, 0x3FF, 0xFFF, 0x3FFF};

// Plainly: LEVEL_START[d] = (4^d - 1) / 3, the nodes of all shorter
// prefixes, and PREFIX_BITS[d] = 4^d - 1, the low 2d bits.
constexpr bool levels_as_written()
{
    for (int d = 0; d <= PREFIX_LETTERS; ++d)
        if (LEVEL_START[d] != ((1 << (2 * d)) - 1) / 3 || PREFIX_BITS[d] != (1u << (2 * d)) - 1)
            return false;
    return true;
}
static_assert(levels_as_written(), "level offsets and prefix bits follow from two bits a letter");
static_assert(LEVEL_START[PREFIX_LETTERS] + BUCKETS == PREFIX_NODES, "the last level ends the nodes");

// Node place of the prefix of `depth` letters of the packed letters.
int place_of(unsigned packed, int depth)
{
    return LEVEL_START[depth] + static_cast<int>(packed & PREFIX_BITS[depth]);
}

int bucket_of(unsigned packed)
{
    return static_cast<int>(packed & PREFIX_BITS[PREFIX_LETTERS]);
}

void clear_nodes(OverlapIndex *index)
{
    for (int place = 0; place < PREFIX_NODES; ++place) {
        index->left[place] = {NO_ROW, NO_ROW};
        index->right[place] = {NO_ROW, 0};
    }
}

constexpr unsigned HELD_STOPPED = 0x80000000u;

// A held score is (length << 16) | (0xFFFF - row): every row number fits the
// low 16 bits, and the longest length stays below the stopped bit, so that
// scores compare as the longer row first, then the earlier one.
static_assert(JOINED_ROWS - 1 <= 0xFFFF, "row numbers fit 16 bits of a held score");
static_assert((static_cast<unsigned>(ROW_WIDTH) << 16) < HELD_STOPPED, "lengths stay below the stopped bit");

unsigned held_score(int row, int length)
{
    return (static_cast<unsigned>(length) << 16) | (0xFFFFu - static_cast<unsigned>(row));
}

int held_row(unsigned held)
{
    return (held & 0x7FFFFFFFu) == 0 ? NO_ROW : static_cast<int>(0xFFFFu - (held & 0xFFFFu));
}

void hold(OverlapIndex *index, unsigned packed, int depth, unsigned score)
{
    RightNode &node = index->right[place_of(packed, depth)];
    node.held = node.held > score ? node.held : score;
}

// The row as the scan meets it, at every node of its first seven letters: it
// becomes the held row where it scores higher, and at the node where it ends
// it is the equal row and stops the holding. Rows come in table order, so a
// later row as long scores lower and the earlier one stays.
void enter_right(OverlapIndex *index, int row, int length, unsigned packed)
{
    unsigned score = held_score(row, length);
    if (length > PREFIX_LETTERS) {
        // Nearly every row: all eight nodes lie above its end. Written out,
        // so that each node's place is a constant and an and.
        hold(index, packed, 0, score);
        hold(index, packed, 1, score);
        hold(index, packed, 2, score);
        hold(index, packed, 3, score);
        hold(index, packed, 4, score);
        hold(index, packed, 5, score);
        hold(index, packed, 6, score);
        hold(index, packed, 7, score);
        return;
    }
    for (int d = 0; d < length; ++d)
        hold(index, packed, d, score);
    RightNode &end = index->right[place_of(packed, length)];
    end.equal = least(end.equal, row);
    end.held |= HELD_STOPPED;
}

// Rows come in table order, so the first to reach a node is the least.
void pass(OverlapIndex *index, unsigned packed, int depth, int row)
{
    LeftNode &node = index->left[place_of(packed, depth)];
    node.below = least(node.below, row);
}

void enter_left(OverlapIndex *index, int row, int length, unsigned packed)
{
    if (length > PREFIX_LETTERS) {
        pass(index, packed, 1, row);
        pass(index, packed, 2, row);
        pass(index, packed, 3, row);
        pass(index, packed, 4, row);
        pass(index, packed, 5, row);
        pass(index, packed, 6, row);
        pass(index, packed, 7, row);
        return;
    }
    for (int d = 1; d < length; ++d)
        pass(index, packed, d, row);
    if (length > 0) {
        LeftNode &end = index->left[place_of(packed, length)];
        end.below = least(end.below, row);
        end.ends = least(end.ends, row);
    }
}

void clear_buckets(Buckets *buckets)
{
    std::memset(buckets->first, -1, sizeof buckets->first);
    buckets->used = 0;
}

// How many strings of a bucket are checked for a repeat before a new one is
// added: enough for the runs of equal rows a repetitive chain gives, and no
// quadratic cost for a table made to fill one bucket.
constexpr int REPEATS_CHECKED = 8;

void add_long(Buckets *buckets, int bucket, Halves text, int length, int row)
{
    int seen = 0;
    for (int i = buckets->first[bucket]; i >= 0 && seen < REPEATS_CHECKED; i = buckets->entry[i].next, ++seen)
        if (same(halves_of(buckets->entry[i].text), text))
            return;
    int e = buckets->used++;
    LongString &s = buckets->entry[e];
    store_halves(text, s.text);
    s.length = length;
    s.row = row;
    s.next = -1;
    if (buckets->first[bucket] < 0)
        buckets->first[bucket] = e;
    else
        buckets->entry[buckets->last[bucket]].next = e;
    buckets->last[bucket] = e;
}

// What the scan returns when it runs out of rows: -1 at an empty row, 0 when
// the content filled the table.
int end_of_content(const OverlapIndex *index, bool found)
{
    if (index->rows == JOINED_ROWS)
        return 0;
    return found ? 1 : -1;
}

int find_left(const OligoRow *table, const OverlapIndex *index, const char *probe, char *match, char *extension)
{
    int first = index_left_row(index, probe);
    if (first == NO_ROW)
        return end_of_content(index, false);
    extension[0] = table[first][0];
    copy_letters_from(table[first], 0, match);
    return 1;
}

int find_right(const OligoRow *table, const OverlapIndex *index, char *probe, char *match, char *extension)
{
    drop_first(probe);
    int equal = NO_ROW, longest = NO_ROW;
    index_right_rows(index, probe, &equal, &longest);
    if (longest != NO_ROW) {
        copy_letters_from(table[longest], oligo_length(probe), extension);
        copy_letters_from(table[longest], 0, match);
    }
    if (equal != NO_ROW) {
        copy_letters_from(table[equal], 1, match);
        return 1;
    }
    return end_of_content(index, longest != NO_ROW);
}

}  // namespace

int index_left_row(const OverlapIndex *index, const char *probe)
{
    int length = least(oligo_length(probe), ROW_WIDTH - 1);
    Halves q = cut(halves_of(probe), length);
    unsigned code = packed_codes(q);
    // No row's letters go on past a letter that is not a nucleotide.
    int usable = least(least(length, PREFIX_LETTERS), leading_nucleotides(q.low));
    int first = NO_ROW;
    // Nodes above the shortest string in the table end no row.
    for (int d = index->shortest_left > 1 ? index->shortest_left : 1; d <= usable; ++d)
        first = least(first, index->left[place_of(code, d)].ends);
    if (length > 0 && length <= PREFIX_LETTERS && usable == length) {
        first = least(first, index->left[place_of(code, length)].below);
    } else if (length > PREFIX_LETTERS && usable == PREFIX_LETTERS) {
        const Buckets &bucket = index->left_long;
        for (int i = bucket.first[bucket_of(code)]; i >= 0; i = bucket.entry[i].next) {
            const LongString &s = bucket.entry[i];
            if (same(cut(halves_of(s.text), length), cut(q, s.length))) {
                first = least(first, s.row);
                break;
            }
        }
    }
    return first;
}

void index_right_rows(const OverlapIndex *index, const char *trimmed, int *equal, int *held)
{
    *equal = NO_ROW;
    *held = NO_ROW;
    int length = oligo_length(trimmed);
    Halves q = cut(halves_of(trimmed), length);
    if (leading_nucleotides(q.low) < least(length, PREFIX_LETTERS))
        return;  // no row holds that letter
    unsigned code = packed_codes(q);
    if (length <= PREFIX_LETTERS) {
        const RightNode &node = index->right[place_of(code, length)];
        *equal = node.equal;
        *held = held_row(node.held);
        return;
    }
    int held_length = 0;
    const Buckets &bucket = index->right_long;
    for (int i = bucket.first[bucket_of(code)]; i >= 0; i = bucket.entry[i].next) {
        const LongString &s = bucket.entry[i];
        if (s.length == length && same(halves_of(s.text), q)) {
            *equal = s.row;
            return;
        }
        if (s.length > held_length && same(cut(halves_of(s.text), length), q)) {
            *held = s.row;
            held_length = s.length;
        }
    }
}

int build_overlap_index(const OligoRow *table, OverlapIndex *index)
{
    // Stamps count builds in the whole process, threads included.
    static std::atomic<unsigned long long> builds{0};
    index->built = 0;
    index->rows = 0;
    index->stamp = ++builds;
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    // The halves above take a cell's first byte as their lowest; elsewhere
    // the searches scan.
    return -1;
#endif
    clear_nodes(index);
    clear_buckets(&index->right_long);
    clear_buckets(&index->left_long);

    index->shortest_left = ROW_WIDTH;
    int rows = 0;
    for (; rows < JOINED_ROWS && table[rows][0] != EMPTY_MARK; ++rows) {
        int length = oligo_length(table[rows]);
        index->shortest_left = least(index->shortest_left, length - 1);
        Halves text = cut(halves_of(table[rows]), length);
        if (!all_nucleotides(text.low, first_bytes(length)) || !all_nucleotides(text.high, first_bytes(length - 8)))
            return -1;
        // The right search looks at whole rows, the left at rows less their
        // first letter.
        unsigned packed = packed_codes(text);
        enter_right(index, rows, length, packed);
        enter_left(index, rows, length - 1, packed >> 2);
        if (length > PREFIX_LETTERS)
            add_long(&index->right_long, bucket_of(packed), text, length, rows);
        if (length - 1 > PREFIX_LETTERS)
            add_long(&index->left_long, bucket_of(packed >> 2), shifted_down(text, 1), length - 1, rows);
    }
    index->rows = rows;
    index->built = 1;
    return rows;
}

int find_overlap(const OligoRow *table, const OverlapIndex *index, int mode, char *probe, char *match, char *extension)
{
    if (index == nullptr || index->built != 1)
        return search_overlap(table, mode, probe, match, extension);
    clear_chars(ROW_WIDTH, match);
    clear_chars(ROW_WIDTH, extension);
    if (mode == SEARCH_LEFT)
        return find_left(table, index, probe, match, extension);
    if (mode == SEARCH_RIGHT)
        return find_right(table, index, probe, match, extension);
    return 0;
}
