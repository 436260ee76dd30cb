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
// d letters is at (4^d - 1) / 3 + c) and need no links; the few hundred
// kilobytes they take stay in cache, and a node absent from the table is
// simply one with no rows. Longer prefixes are linked nodes, made in row
// order, so the tail of one row's path lies together in memory.
#include "overlap_index.h"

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

// The same child, made when it does not exist yet. `made` counts the linked
// nodes; `fresh` is called on each one made.
template <typename Node>
int child_made(int (*links)[LETTERS], Node *nodes, int *made, int place, int depth, int c, void (*fresh)(Node *))
{
    if (depth < DIRECT_DEPTH)
        return child(links, place, depth, c);
    int *link = &links[place - LINKED_FROM][c];
    if (*link == NO_NODE) {
        *link = DIRECT_NODES + (*made)++;
        fresh(&nodes[*link]);
        std::memset(links[*link - LINKED_FROM], 0, sizeof links[0]);
    }
    return *link;
}

void clear_left_node(LeftTrieNode *node)
{
    node->ends = NO_ROW;
    node->below = NO_ROW;
}

void clear_right_node(RightTrieNode *node)
{
    node->equal = NO_ROW;
    node->longest = NO_ROW;
    node->longest_length = 0;
}

// Rows arrive in table order, so the first row to reach a node is the least.
// The minima are taken without branches: whether a node was reached before
// is a coin toss in the middle levels, and a mispredicted branch costs more
// than the store.
int least(int a, int b)
{
    return a < b ? a : b;
}

void insert_left(OverlapIndex *index, int row, const char *letters, int length)
{
    int place = 0;
    for (int p = 0; p < length; ++p) {
        place = child_made(index->left_links, index->left, &index->left_used, place, p, letter_code(letters[p]),
                           clear_left_node);
        index->left[place].below = least(index->left[place].below, row);
    }
    index->left[place].ends = least(index->left[place].ends, row);
}

// Rows arrive in table order, so inserting one plays the scan at every node
// on its path: the row extends each node above its end, and it becomes the
// node's held row when no row equal to the node came before it and its
// extension is strictly longer than the held one.
void insert_right(OverlapIndex *index, int row, const char *letters, int length)
{
    int place = 0;
    for (int p = 0; p < length; ++p) {
        RightTrieNode *above = &index->right[place];
        bool held = above->equal == NO_ROW && length > above->longest_length;
        above->longest = held ? row : above->longest;
        above->longest_length = held ? length : above->longest_length;
        place = child_made(index->right_links, index->right, &index->right_used, place, p,
                           letter_code(letters[p]), clear_right_node);
    }
    index->right[place].equal = least(index->right[place].equal, row);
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
int end_of_content(const OverlapIndex *index, int found)
{
    if (index->rows == JOINED_ROWS)
        return 0;
    return found ? 1 : -1;
}

int find_left(const OligoRow *table, const OverlapIndex *index, const char *probe, char *match, char *extension)
{
    int length = oligo_length(probe);
    if (length > ROW_WIDTH - 1)
        length = ROW_WIDTH - 1;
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
        if (index->left[place].ends < first)
            first = index->left[place].ends;
    }
    if (whole_path && index->left[place].below < first)
        first = index->left[place].below;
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
        clear_left_node(&index->left[place]);
        clear_right_node(&index->right[place]);
    }
    std::memset(index->left_links, 0, sizeof index->left_links[0] * DIRECT_LEAVES);
    std::memset(index->right_links, 0, sizeof index->right_links[0] * DIRECT_LEAVES);

    int rows = 0;
    while (rows < JOINED_ROWS && table[rows][0] != EMPTY_MARK) {
        const char *row = table[rows];
        int length = oligo_length(row);
        for (int p = 0; p < length; ++p)
            if (letter_code(row[p]) < 0)
                return -1;
        insert_right(index, rows, row, length);
        insert_left(index, rows, row + 1, length - 1);
        ++rows;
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
