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
#include <cstdint>
#include <cstring>

#include "overlap.h"

namespace {

constexpr int NO_ROW = JOINED_ROWS;
constexpr int LETTERS = 4;

// Letter codes by table: a switch on random letters mispredicts at every step.
struct LetterCodes {
    signed char code[256];
    LetterCodes()
    {
        for (signed char &c : code)
            c = -1;
        for (int i = 0; i < LETTERS; ++i)
            code[static_cast<unsigned char>(NUCLEOTIDES[i])] = static_cast<signed char>(i);
    }
};
const LetterCodes LETTER_CODES;

int letter_code(char c)
{
    return LETTER_CODES.code[static_cast<unsigned char>(c)];
}

int least(int a, int b)
{
    return a < b ? a : b;
}

constexpr int level_start(int depth)
{
    return ((1 << (2 * depth)) - 1) / 3;
}

// Strings are handled as two 8-byte halves, low byte first, so that making
// and comparing them takes no branch per letter: their lengths vary from row
// to row, and every such branch would be mispredicted.
constexpr std::uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;

struct Halves {
    std::uint64_t low, high;
};

Halves halves_of(const char *text)
{
    Halves h;
    std::memcpy(&h.low, text, sizeof h.low);
    std::memcpy(&h.high, text + 8, sizeof h.high);
    return h;
}

// The first `letters` bytes of a half: 0 to 8, and more than 8 for all.
std::uint64_t first_bytes(int letters)
{
    int bits = 8 * (letters < 0 ? 0 : letters > 8 ? 8 : letters);
    return bits == 0 ? 0 : ~0ULL >> (64 - bits);
}

// The first `letters` bytes of a string, the rest cleared.
Halves cut(Halves h, int letters)
{
    return {h.low & first_bytes(letters), h.high & first_bytes(letters - 8)};
}

bool same(Halves a, Halves b)
{
    return a.low == b.low && a.high == b.high;
}

// The high bit of each byte of x that is zero.
std::uint64_t zero_bytes(std::uint64_t x)
{
    return ~(((x & LOW_BITS) + LOW_BITS) | x) & HIGH_BITS;
}

// The high bit of each byte that holds a nucleotide letter.
std::uint64_t nucleotide_bytes(std::uint64_t x)
{
    return zero_bytes(x ^ (EVERY_BYTE * 'A')) | zero_bytes(x ^ (EVERY_BYTE * 'C')) |
           zero_bytes(x ^ (EVERY_BYTE * 'G')) | zero_bytes(x ^ (EVERY_BYTE * 'T'));
}

// Codes of a string's first eight letters, one a byte, the first lowest.
std::uint64_t letter_codes(Halves h)
{
    return ((h.low >> 1) ^ (h.low >> 2)) & (EVERY_BYTE * 3);
}

// Node places of the prefixes of 0..7 letters of the letters in `codes`,
// taken from the letter at `from` on.
void prefix_places(std::uint64_t codes, int from, int *place)
{
    int code = 0;
    place[0] = 0;
    for (int d = 1; d <= PREFIX_LETTERS; ++d) {
        code = code * LETTERS + static_cast<int>((codes >> (8 * (d - 1 + from))) & 3);
        place[d] = level_start(d) + code;
    }
}

int bucket_of(const int *place)
{
    return place[PREFIX_LETTERS] - level_start(PREFIX_LETTERS);
}

void clear_nodes(OverlapIndex *index)
{
    for (int place = 0; place < PREFIX_NODES; ++place) {
        index->left[place] = {NO_ROW, NO_ROW};
        index->right[place] = {NO_ROW, NO_ROW, 0};
    }
}

// The row as the scan meets it, at every node of its first seven letters
// (`place`, valid up to the row's length). The nodes lie apart in memory and
// their tests go either way, so they are updated by selection rather than by
// branches: that lets the loads of all eight nodes run at once.
void enter_right(OverlapIndex *index, int row, int length, const int *place)
{
    for (int d = 0; d <= least(length, PREFIX_LETTERS); ++d) {
        RightNode &node = index->right[place[d]];
        bool ends_here = d == length;
        bool held = !ends_here && node.equal == NO_ROW && length > node.longest_length;
        node.equal = ends_here ? least(node.equal, row) : node.equal;
        node.longest = held ? row : node.longest;
        node.longest_length = held ? length : node.longest_length;
    }
}

// Rows come in table order, so the first to reach a node is the least.
void enter_left(OverlapIndex *index, int row, int length, const int *place)
{
    for (int d = 1; d <= least(length, PREFIX_LETTERS); ++d) {
        LeftNode &node = index->left[place[d]];
        node.below = least(node.below, row);
        node.ends = d == length ? least(node.ends, row) : node.ends;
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
    std::memcpy(s.text, &text.low, sizeof text.low);
    std::memcpy(s.text + 8, &text.high, sizeof text.high);
    s.length = length;
    s.row = row;
    s.next = -1;
    if (buckets->first[bucket] < 0)
        buckets->first[bucket] = e;
    else
        buckets->entry[buckets->last[bucket]].next = e;
    buckets->last[bucket] = e;
}

// Empties `to` and copies the letters of `from`, skipping its first `skip`,
// as the scan writes its outputs.
void copy_letters_from(const char *from, int skip, char *to)
{
    clear_chars(ROW_WIDTH, to);
    int n = oligo_length(from);
    for (int i = skip; i < n; ++i)
        to[i - skip] = from[i];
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
    int length = least(oligo_length(probe), ROW_WIDTH - 1);
    int first = NO_ROW;
    int code = 0;
    int d = 1;
    for (; d <= least(length, PREFIX_LETTERS); ++d) {
        int c = letter_code(probe[d - 1]);
        if (c < 0)
            break;  // no row's letters go on past a foreign one
        code = code * LETTERS + c;
        first = least(first, index->left[level_start(d) + code].ends);
    }
    if (d > length && length > 0) {
        first = least(first, index->left[level_start(length) + code].below);
    } else if (d > PREFIX_LETTERS) {
        Halves q = cut(halves_of(probe), length);
        const Buckets &bucket = index->left_long;
        for (int i = bucket.first[code]; i >= 0; i = bucket.entry[i].next) {
            const LongString &s = bucket.entry[i];
            if (same(cut(halves_of(s.text), length), cut(q, s.length))) {
                first = least(first, s.row);
                break;
            }
        }
    }
    if (first == NO_ROW)
        return end_of_content(index, false);
    extension[0] = table[first][0];
    copy_letters_from(table[first], 0, match);
    return 1;
}

int find_right(const OligoRow *table, const OverlapIndex *index, char *probe, char *match, char *extension)
{
    drop_first(probe);
    int length = oligo_length(probe);
    int code = 0;
    for (int d = 0; d < least(length, PREFIX_LETTERS); ++d) {
        int c = letter_code(probe[d]);
        if (c < 0)
            return end_of_content(index, false);
        code = code * LETTERS + c;
    }
    int equal = NO_ROW, longest = NO_ROW;
    if (length <= PREFIX_LETTERS) {
        const RightNode &node = index->right[level_start(length) + code];
        equal = node.equal;
        longest = node.longest;
    } else {
        Halves q = cut(halves_of(probe), length);
        int longest_length = 0;
        const Buckets &bucket = index->right_long;
        for (int i = bucket.first[code]; i >= 0; i = bucket.entry[i].next) {
            const LongString &s = bucket.entry[i];
            if (s.length == length && same(halves_of(s.text), q)) {
                equal = s.row;
                break;
            }
            if (s.length > longest_length && same(cut(halves_of(s.text), length), q)) {
                longest = s.row;
                longest_length = s.length;
            }
        }
    }
    if (longest != NO_ROW) {
        copy_letters_from(table[longest], length, extension);
        copy_letters_from(table[longest], 0, match);
    }
    if (equal != NO_ROW) {
        copy_letters_from(table[equal], 1, match);
        return 1;
    }
    return end_of_content(index, longest != NO_ROW);
}

}  // namespace

int build_overlap_index(const OligoRow *table, OverlapIndex *index)
{
    index->built = 0;
    index->rows = 0;
    clear_nodes(index);
    clear_buckets(&index->right_long);
    clear_buckets(&index->left_long);

    int rows = 0;
    for (; rows < JOINED_ROWS && table[rows][0] != EMPTY_MARK; ++rows) {
        int length = oligo_length(table[rows]);
        Halves text = cut(halves_of(table[rows]), length);
        if ((~nucleotide_bytes(text.low) & first_bytes(length) & HIGH_BITS) != 0 ||
            (~nucleotide_bytes(text.high) & first_bytes(length - 8) & HIGH_BITS) != 0)
            return -1;
        // The right search looks at whole rows, the left at rows less their
        // first letter.
        std::uint64_t codes = letter_codes(text);
        int right_place[PREFIX_LETTERS + 1], left_place[PREFIX_LETTERS + 1];
        prefix_places(codes, 0, right_place);
        prefix_places(codes, 1, left_place);
        enter_right(index, rows, length, right_place);
        enter_left(index, rows, length - 1, left_place);
        if (length > PREFIX_LETTERS)
            add_long(&index->right_long, bucket_of(right_place), text, length, rows);
        if (length - 1 > PREFIX_LETTERS)
            add_long(&index->left_long, bucket_of(left_place), {(text.low >> 8) | (text.high << 56), text.high >> 8},
                     length - 1, rows);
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
