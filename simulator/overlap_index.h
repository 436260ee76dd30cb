// Index over the joined table that answers the overlap searches in time that
// does not grow with the table: the first seven letters of every row lead to
// a node that carries the row the scan would settle on, and the few rows
// that share seven letters are looked at one by one beyond them.
#pragma once

#include "oligo.h"

constexpr int PREFIX_LETTERS = 7;
// Nodes for every prefix of 0..7 letters, level by level: the node of the
// prefix with code c (two bits a letter, the first lowest, as packed_codes
// gives them) and d letters is at (4^d - 1) / 3 + c.
constexpr int PREFIX_NODES = ((1 << (2 * (PREFIX_LETTERS + 1))) - 1) / 3;
constexpr int BUCKETS = 1 << (2 * PREFIX_LETTERS);  // prefixes of exactly 7 letters
// The left search's prefix starts at a row's second letter: eight letters'
// codes, which packed_codes holds in 16 bits, cover both searches' seven.
static_assert(PREFIX_LETTERS + 1 <= 8, "a row's packed codes cover its seven letters after the first");

// The row index JOINED_ROWS means no row.
constexpr int NO_ROW = JOINED_ROWS;
struct LeftNode {
    int ends;   // first row whose letters after the first are exactly this prefix
    int below;  // first row whose letters after the first begin with it
};

struct RightNode {
    int equal;  // first row that is exactly this prefix
    // The row a right search for this prefix takes its extension from, as
    // (length << 16) | (0xFFFF - row), 0 for none, so that a longer row, or
    // an earlier one as long, scores higher; the top bit is set once a row
    // equal to the prefix has stopped the search from looking further.
    unsigned held;
};

// A row whose string (the whole row, or the row without its first letter)
// is longer than seven letters, kept in the bucket of its first seven: the
// string itself, with empty marks after it, its length, its row, and the
// next string of the bucket.
struct LongString {
    char text[ROW_WIDTH];
    int length;
    int row;
    int next;  // -1 after the bucket's last
};

// Each bucket lists its long strings in table order. It holds each string
// once, at its first row, as far as the first few strings of the bucket
// show: a later equal row never wins a search, so repeats only cost time.
struct Buckets {
    int first[BUCKETS];  // -1 for an empty bucket
    int last[BUCKETS];
    int used;
    LongString entry[JOINED_ROWS];
};

struct OverlapIndex {
    int built = 0;  // 1 when the index answers for the table it was built over
    // Different for every build in the process, so that what was kept from
    // the answers of one build (the walk states) is never taken for another.
    unsigned long long stamp = 0;
    int rows = 0;   // rows of that table's content
    int shortest_left = 0;  // fewest letters after the first in any row
    LeftNode left[PREFIX_NODES];
    RightNode right[PREFIX_NODES];
    Buckets left_long;   // rows without their first letter
    Buckets right_long;  // whole rows
};

// Builds the index over the table's content (rows up to the first empty one,
// at most 20000). Returns the number of rows indexed, or -1 when a row holds
// a character other than A, C, G, T before its first empty mark: the index is
// then left unusable and find_overlap scans instead.
int build_overlap_index(const OligoRow *table, OverlapIndex *index);

// Answers exactly as search_overlap does; through the index when one is
// given, by scanning the table otherwise.
int find_overlap(const OligoRow *table, const OverlapIndex *index, int mode, char *probe, char *match,
                 char *extension);

// The rows a search through a built index settles on, for callers that keep
// the answers rather than the cells. Left search of `probe`: the row found,
// JOINED_ROWS for none. Right search of `trimmed`, a probe whose first
// letter is already dropped: the row equal to it that stops the search and
// the row whose extension it holds, each JOINED_ROWS for none.
int index_left_row(const OverlapIndex *index, const char *probe);
void index_right_rows(const OverlapIndex *index, const char *trimmed, int *equal, int *held);
