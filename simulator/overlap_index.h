// Index over the joined table that answers the overlap searches in time that
// does not grow with the table: two letter tries over the rows, each node
// carrying the row that the scan would settle on there.
#pragma once

#include "oligo.h"

// The first levels of each trie are complete: a table of 16000 rows holds
// nearly every prefix of up to 7 letters, so those nodes sit at computed
// places (no links to follow) in arrays small enough to stay in cache.
// Longer prefixes are linked nodes, made as rows need them.
constexpr int DIRECT_DEPTH = 7;
constexpr int DIRECT_NODES = ((1 << (2 * (DIRECT_DEPTH + 1))) - 1) / 3;  // prefixes of 0..7 letters
constexpr int DIRECT_LEAVES = 1 << (2 * DIRECT_DEPTH);                   // prefixes of exactly 7
// Linked nodes: one per letter beyond the seventh, at most, for every row.
constexpr int LEFT_LINKED_NODES = JOINED_ROWS * (ROW_WIDTH - 1 - DIRECT_DEPTH);
constexpr int RIGHT_LINKED_NODES = JOINED_ROWS * (ROW_WIDTH - DIRECT_DEPTH);

// A node's place: 0 .. DIRECT_NODES-1 for the complete levels, from
// DIRECT_NODES on for linked nodes. A row index of JOINED_ROWS means no row.
struct LeftTrieNode {
    int ends;   // first row whose letters after the first end at this node
    int below;  // first row whose letters after the first pass through or end at this node
    int tail;   // when one string lies below: its first row, and the node has no children
};

struct RightTrieNode {
    int equal;           // first row that ends at this node
    int longest;         // the row a right search that reaches this node takes its extension from
    int longest_length;  // letters of that row, 0 when there is none
    int tail;            // when one string lies below: its first row, and the node has no children
};

struct OverlapIndex {
    int built = 0;  // 1 when the tries answer for the table they were built over
    int rows = 0;   // rows of that table's content
    int left_used = 0;
    int right_used = 0;  // linked nodes made in each trie
    LeftTrieNode left[DIRECT_NODES + LEFT_LINKED_NODES];
    RightTrieNode right[DIRECT_NODES + RIGHT_LINKED_NODES];
    // Children of the 7-letter nodes and of the linked nodes, as places, by
    // letter in "ACGT" order; 0 for none.
    int left_links[DIRECT_LEAVES + LEFT_LINKED_NODES][4];
    int right_links[DIRECT_LEAVES + RIGHT_LINKED_NODES][4];
    // The rows' strings, sorted, while a trie is built.
    char text[JOINED_ROWS][ROW_WIDTH];
    int length[JOINED_ROWS];
    int order[JOINED_ROWS];
    int bucket_start[DIRECT_LEAVES + 1];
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
