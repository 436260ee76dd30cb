// Overlap searches answered from two tries over the joined table instead of
// a scan of its rows. The scan in overlap.cpp stays the reference; what the
// tries store follows from its rules.
//
// Left search. With s the row without its first letter and q the probe's
// first letters (at most 15, since the scan compares probe[0..14] with
// row[1..15]), the scan compares min(|s|, |q|) pairs and accepts the row when
// that is at least one pair and all of them agree: s and q are both non-empty
// and one is a prefix of the other. It returns the first such row in table
// order. In a trie of the s strings, walk q's path from the root: the rows
// whose s is a prefix of q are those ending at a node of depth >= 1 on the
// path; when the whole path exists, the rows whose s has q as a prefix are
// those ending anywhere in the subtree of q's last node. A letter outside
// ACGT in q, or a missing child, cuts the path short and leaves only the
// first kind. Each node keeps the first row ending exactly there (`ends`) and
// the first row ending in its subtree (`below`); the answer is the least of
// `ends` over the path and, for a whole path, `below` of its last node.
//
// Right search. With q the probe after drop_first (at most 15 letters), the
// scan stops at the first row equal to q, E, and until then keeps the row
// that extends q farthest, a later row replacing the held one only when its
// extension is strictly longer. In a trie of whole rows, q's node holds E as
// the first row ending there; the rows extending q are those ending strictly
// below it, and the held row is, among them with index below E (all of them
// when there is no E), the longest, the earliest among equals. E depends only
// on the node, so this row is fixed per node at build time (`longest`): rows
// are inserted in table order, and each one, at every node above its end,
// does what the scan does when it meets the row, unless the node's E came
// before it. Outputs and results then follow the scan: with E, match is row E
// from its second letter, extension the held row's letters from position |q|
// (or nothing), result 1; without E, match is the held row whole and result 1
// when there is one, -1 when there is none; and a table whose content fills
// all 20000 rows gives 0 in place of every result the scan reaches only at the
// table's end (the left search's -1, and the right search's 1 or -1 without E).
//
// Layout. The searches are chains of dependent lookups, one per letter, so
// what they cost is where the nodes lie. The nodes of up to 7 letters are
// laid out level by level at computed places (the node for prefix code c of
// d letters is at (4^d - 1) / 3 + c) and need no links; a node absent from
// the table is simply one with no rows. Longer prefixes are linked nodes.
//
// Tails. Below some depth most strings of a table are alone: the subtree
// holds one string (perhaps in several equal rows) and its nodes would form
// a single chain. Such a chain is not built; its top node keeps the first of
// those rows as its tail, and a search that reaches it compares the rest of
// the probe with that row's letters, which is what walking the chain would
// find. This keeps the tries to a few nodes per row, which is what building
// them costs.
//
// Building. The strings are sorted (with every prefix before its
// extensions, equal strings by row), so each node is met once, depth first:
// made when the first string below it comes, finished when the last has
// gone, its rows forming one run of the sorted strings.
#include "overlap_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "overlap.h"

namespace {

constexpr int NO_ROW = JOINED_ROWS;
constexpr int NO_NODE = 0;  // the root, which is nobody's child
constexpr int LETTERS = 4;
constexpr int LINKED_FROM = DIRECT_NODES - DIRECT_LEAVES;  // place of the first 7-letter node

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

// Place of the first node of `depth` letters in the complete levels.
constexpr int level_start(int depth)
{
    return ((1 << (2 * depth)) - 1) / 3;
}

// The child of the node at `place`, `depth` letters deep, by letter code c:
// computed in the complete levels, looked up below them.
int child(const int (*links)[LETTERS], int place, int depth, int c)
{
    if (depth < DIRECT_DEPTH)
        return level_start(depth + 1) + (place - level_start(depth)) * LETTERS + c;
    return links[place - LINKED_FROM][c];
}

void clear_node(LeftTrieNode *node)
{
    node->ends = NO_ROW;
    node->below = NO_ROW;
    node->tail = NO_ROW;
}

void clear_node(RightTrieNode *node)
{
    node->equal = NO_ROW;
    node->longest = NO_ROW;
    node->longest_length = 0;
    node->tail = NO_ROW;
}

// The child of `place` by letter c, made empty: in the complete levels it is
// there already, below them it is the next linked node.
template <typename Node>
int make_child(int (*links)[LETTERS], Node *nodes, int *made, int place, int depth, int c)
{
    int made_place = child(links, place, depth, c);
    if (depth >= DIRECT_DEPTH) {
        made_place = DIRECT_NODES + (*made)++;
        links[place - LINKED_FROM][c] = made_place;
        std::memset(links[made_place - LINKED_FROM], 0, sizeof links[0]);
    }
    clear_node(&nodes[made_place]);
    return made_place;
}

// The strings a trie is built over, one per content row (the whole row, or
// the row without its first letter), each copied into 16 bytes with empty
// marks after its letters whatever the row holds there. Compared as bytes
// they then sort as the tries need, every prefix before its extensions, and
// two of them are compared a half at a time.
struct Strings {
    const char (*text)[ROW_WIDTH];
    const int *length;
    const int *order;  // rows by string, equal strings by row

    const char *of(int i) const { return text[order[i]]; }
    int length_of(int i) const { return length[order[i]]; }
    int row(int i) const { return order[i]; }
};

std::uint64_t half_of(const char *text, int h)
{
    std::uint64_t half;
    std::memcpy(&half, text + 8 * h, sizeof half);
    return half;
}

// Letters two strings share from the start.
int common_prefix(const char *a, int a_length, const char *b, int b_length)
{
    for (int h = 0; h < 2; ++h) {
        std::uint64_t differ = half_of(a, h) ^ half_of(b, h);
        if (differ != 0)
            return 8 * h + __builtin_ctzll(differ) / 8;
    }
    return least(a_length, b_length);
}

bool same_string(const char *a, const char *b)
{
    return std::memcmp(a, b, ROW_WIDTH) == 0;
}

// Bytes of a 16-byte cell two halves at a time, low byte first: the prepared
// strings are made and measured without a branch per letter, since their
// lengths vary from row to row and every such branch would be mispredicted.
constexpr std::uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;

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

// The first `letters` bytes of a half (0 to 8 and more).
std::uint64_t first_bytes(int letters)
{
    int bits = 8 * (letters < 0 ? 0 : letters > 8 ? 8 : letters);
    return bits == 0 ? 0 : ~0ULL >> (64 - bits);
}

// Code of a string's first seven letters, the first in the highest bits; an
// empty mark counts as A, so a short string lands in the bucket of its
// extensions by A, where the byte comparison puts it first. A, C, G, T and
// the empty mark map to 0, 1, 2, 3, 0 by ((b >> 1) ^ (b >> 2)) & 3.
int bucket_of(const char *text)
{
    std::uint64_t codes = ((half_of(text, 0) >> 1) ^ (half_of(text, 0) >> 2)) & (EVERY_BYTE * 3);
    int code = 0;
    for (int p = 0; p < DIRECT_DEPTH; ++p)
        code = code * LETTERS + static_cast<int>((codes >> (8 * p)) & 3);
    return code;
}

// Copies a row's letters from `skip` on into `text`, empty marks after them.
// Returns false when one of them is not a nucleotide.
bool prepare_string(const char *row, int skip, char *text)
{
    int letters = oligo_length(row) - skip;
    std::uint64_t low = half_of(row, 0), high = half_of(row, 1);
    if (skip == 1) {
        low = (low >> 8) | (high << 56);
        high >>= 8;
    }
    std::uint64_t keep_low = first_bytes(letters), keep_high = first_bytes(letters - 8);
    low &= keep_low;
    high &= keep_high;
    std::memcpy(text, &low, sizeof low);
    std::memcpy(text + 8, &high, sizeof high);
    std::uint64_t foreign = (~nucleotide_bytes(low) & keep_low & HIGH_BITS) | (~nucleotide_bytes(high) & keep_high & HIGH_BITS);
    return foreign == 0;
}

void sort_bucket(const char (*text)[ROW_WIDTH], int *first, int *last)
{
    auto before = [text](int a, int b) { return std::memcmp(text[a], text[b], ROW_WIDTH) < 0; };
    if (last - first > 16) {
        std::stable_sort(first, last, before);
        return;
    }
    for (int *i = first + 1; i < last; ++i) {
        int row = *i;
        int *j = i;
        for (; j > first && before(row, j[-1]); --j)
            *j = j[-1];
        *j = row;
    }
}

// Copies the strings of the content rows, from letter `skip` on, and sorts
// them: by bucket, then by bytes within a bucket, where there are few.
// Returns the number of rows, or -1 for a letter outside ACGT.
int sort_strings(const OligoRow *table, int skip, OverlapIndex *index)
{
    int rows = 0;
    for (; rows < JOINED_ROWS && table[rows][0] != EMPTY_MARK; ++rows) {
        if (!prepare_string(table[rows], skip, index->text[rows]))
            return -1;
        index->length[rows] = oligo_length(table[rows]) - skip;
    }

    int *start = index->bucket_start;
    std::memset(start, 0, sizeof index->bucket_start);
    for (int r = 0; r < rows; ++r)
        ++start[bucket_of(index->text[r]) + 1];
    for (int b = 0; b < DIRECT_LEAVES; ++b)
        start[b + 1] += start[b];
    for (int r = 0; r < rows; ++r)
        index->order[start[bucket_of(index->text[r])]++] = r;

    // Each bucket is now in row order, and sorting it stably keeps equal
    // strings so. Buckets hold a row or two unless the table repeats itself.
    for (int b = 0; b < DIRECT_LEAVES; ++b) {
        int *first = index->order + (b == 0 ? 0 : start[b - 1]);
        int *last = index->order + start[b];
        if (last - first > 1)
            sort_bucket(index->text, first, last);
    }
    return rows;
}

// The walk of both builds through the sorted strings, a group of equal
// strings at a time. For each group it finishes the nodes the group leaves,
// makes the nodes down to the group's own, stopping at the first one that
// holds this group alone (its tail), and hands that node the group.
template <typename Build>
void build_trie(Build &build, const Strings &strings, int rows)
{
    int depth = 0;
    for (int i = 0; i < rows;) {
        int g = i + 1;
        while (g < rows && same_string(strings.of(g), strings.of(i)))
            ++g;
        int keep = i > 0 ? common_prefix(strings.of(i - 1), strings.length_of(i - 1), strings.of(i),
                                         strings.length_of(i))
                         : 0;
        for (; depth > keep; --depth)
            build.finish(depth, i);
        // Deeper than what the next group shares, the nodes hold this group only.
        int shared_next = g < rows ? common_prefix(strings.of(g - 1), strings.length_of(g - 1), strings.of(g),
                                                   strings.length_of(g))
                                   : 0;
        int length = strings.length_of(i);
        bool tail = false;
        while (depth < length && !tail) {
            build.make(depth, letter_code(strings.of(i)[depth]), i);
            ++depth;
            tail = depth > shared_next;
        }
        build.take(depth, strings.row(i), length, tail);
        i = g;
    }
    for (; depth > 0; --depth)
        build.finish(depth, rows);
}

struct LeftBuild {
    OverlapIndex *index;
    int place[ROW_WIDTH + 1];

    LeftTrieNode &node(int depth) { return index->left[place[depth]]; }

    void make(int depth, int c, int)
    {
        place[depth + 1] = make_child(index->left_links, index->left, &index->left_used, place[depth], depth, c);
    }

    void take(int depth, int row, int length, bool tail)
    {
        if (length == depth)
            node(depth).ends = least(node(depth).ends, row);
        node(depth).below = least(node(depth).below, row);
        if (tail)
            node(depth).tail = row;
    }

    // A finished node hands its first row up to its parent.
    void finish(int depth, int) { node(depth - 1).below = least(node(depth - 1).below, node(depth).below); }
};

// The right search holds, at each node, the longest row below it among those
// before the node's first equal row. Without an equal row that is the
// longest of what lies below the children; with one, the rows below are the
// node's run of items after its equal rows, looked at when it is finished.
struct RightBuild {
    OverlapIndex *index;
    const Strings *strings;
    int place[ROW_WIDTH + 1];
    int first_item[ROW_WIDTH + 1];  // where the node's run of items starts
    int best_row[ROW_WIDTH + 1];    // longest row strictly below the node, the earliest of equals
    int best_length[ROW_WIDTH + 1];

    RightTrieNode &node(int depth) { return index->right[place[depth]]; }

    static void keep_longest(int *row, int *length, int other_row, int other_length)
    {
        if (other_length > *length || (other_length == *length && other_row < *row)) {
            *row = other_row;
            *length = other_length;
        }
    }

    void make(int depth, int c, int item)
    {
        place[depth + 1] = make_child(index->right_links, index->right, &index->right_used, place[depth], depth, c);
        first_item[depth + 1] = item;
        best_row[depth + 1] = NO_ROW;
        best_length[depth + 1] = 0;
    }

    void take(int depth, int row, int length, bool tail)
    {
        if (length == depth)
            node(depth).equal = least(node(depth).equal, row);
        else
            keep_longest(&best_row[depth], &best_length[depth], row, length);
        if (tail)
            node(depth).tail = row;
    }

    void finish(int depth, int end_item)
    {
        RightTrieNode &done = node(depth);
        int row = best_row[depth];
        int length = best_length[depth];
        if (done.equal != NO_ROW) {
            row = NO_ROW;
            length = 0;
            for (int i = first_item[depth]; i < end_item; ++i)
                if (strings->length_of(i) > depth && strings->row(i) < done.equal)
                    keep_longest(&row, &length, strings->row(i), strings->length_of(i));
        }
        done.longest = row;
        done.longest_length = length;
        // What the parent sees below it includes this node's own rows.
        if (done.equal != NO_ROW)
            keep_longest(&best_row[depth], &best_length[depth], done.equal, depth);
        keep_longest(&best_row[depth - 1], &best_length[depth - 1], best_row[depth], best_length[depth]);
    }

    void finish_root(int rows)
    {
        // The root has no equal row: no row is empty.
        node(0).longest = best_row[0];
        node(0).longest_length = best_length[0];
        (void)rows;
    }
};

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
int end_of_content(const OverlapIndex *index, int found)
{
    if (index->rows == JOINED_ROWS)
        return 0;
    return found ? 1 : -1;
}

// Whether the tail's letters and the probe's agree from position `from` on,
// over their common length.
bool tail_agrees(const char *tail, int tail_length, const char *probe, int probe_length, int from)
{
    int common = least(tail_length, probe_length);
    for (int p = from; p < common; ++p)
        if (tail[p] != probe[p])
            return false;
    return true;
}

int find_left(const OligoRow *table, const OverlapIndex *index, const char *probe, char *match, char *extension)
{
    int length = least(oligo_length(probe), ROW_WIDTH - 1);
    int first = NO_ROW;
    int place = 0;
    bool whole_path = length > 0;
    for (int p = 0; p < length; ++p) {
        int c = letter_code(probe[p]);
        int next = c < 0 ? NO_NODE : child(index->left_links, place, p, c);
        if (next == NO_NODE) {
            whole_path = false;
            break;
        }
        place = next;
        const LeftTrieNode &node = index->left[place];
        if (node.tail != NO_ROW) {
            // One string lies below: its rows count when it agrees with the
            // probe over their common length.
            const char *tail = table[node.tail] + 1;
            if (tail_agrees(tail, oligo_length(table[node.tail]) - 1, probe, length, p + 1))
                first = least(first, node.below);
            whole_path = false;
            break;
        }
        first = least(first, node.ends);
    }
    if (whole_path)
        first = least(first, index->left[place].below);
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
    int place = 0;
    for (int p = 0; p < length; ++p) {
        int c = letter_code(probe[p]);
        place = c < 0 ? NO_NODE : child(index->right_links, place, p, c);
        if (place == NO_NODE)
            return end_of_content(index, false);
        const RightTrieNode &node = index->right[place];
        if (node.tail != NO_ROW) {
            // One string lies below: the probe is it, a proper prefix of it,
            // or found nowhere.
            const char *tail = table[node.tail];
            int tail_length = oligo_length(tail);
            if (tail_length < length || !tail_agrees(tail, tail_length, probe, length, p + 1))
                return end_of_content(index, false);
            if (tail_length == length) {
                copy_letters_from(tail, 1, match);
                return 1;
            }
            copy_letters_from(tail, length, extension);
            copy_letters_from(tail, 0, match);
            return end_of_content(index, true);
        }
    }
    int equal = index->right[place].equal;
    int longest = index->right[place].longest;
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
    index->left_used = 0;
    index->right_used = 0;
    for (int place = 0; place < DIRECT_NODES; ++place) {
        clear_node(&index->left[place]);
        clear_node(&index->right[place]);
    }
    std::memset(index->left_links, 0, sizeof index->left_links[0] * DIRECT_LEAVES);
    std::memset(index->right_links, 0, sizeof index->right_links[0] * DIRECT_LEAVES);

    const Strings strings{index->text, index->length, index->order};
    int rows = sort_strings(table, 0, index);
    if (rows == -1)
        return -1;
    RightBuild right{index, &strings, {0}, {0}, {NO_ROW}, {0}};
    build_trie(right, strings, rows);
    right.finish_root(rows);

    sort_strings(table, 1, index);
    LeftBuild left{index, {0}};
    build_trie(left, strings, rows);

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
