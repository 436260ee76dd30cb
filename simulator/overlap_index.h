// Index over the joined table that answers the overlap searches in time that
// does not grow with the table: two letter tries over the rows, each node
// carrying the row that the scan would settle on there.
#pragma once

#include "oligo.h"

// Nodes of the trie over each row without its first letter (at most 15
// letters per row), the root included.
constexpr int LEFT_TRIE_NODES = 1 + JOINED_ROWS * (ROW_WIDTH - 1);
// Nodes of the trie over whole rows (at most 16 letters per row).
constexpr int RIGHT_TRIE_NODES = 1 + JOINED_ROWS * ROW_WIDTH;

// A node stands for the letters on the path from the root to it. Child 0
// means no child (the root is nobody's child); a row index of JOINED_ROWS
// means no row.
struct LeftTrieNode {
    int child[4];  // by letter, in "ACGT" order
    int ends;      // first row whose letters after the first end at this node
    int below;     // first row whose letters after the first pass through or end at this node
};

struct RightTrieNode {
    int child[4];
    int equal;    // first row that ends at this node
    int longest;  // the row a right search that reaches this node takes its extension from
    int longest_length;  // letters of that row, 0 when there is none
};

struct OverlapIndex {
    int built = 0;  // 1 when the tries answer for the table they were built over
    int rows = 0;   // rows of that table's content
    int left_used = 0;
    int right_used = 0;
    LeftTrieNode left[LEFT_TRIE_NODES];
    RightTrieNode right[RIGHT_TRIE_NODES];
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
