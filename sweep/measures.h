// How far a rebuilt chain is from the chain read: hybridex's positional
// compatibility, and measures from a global alignment that a shifted letter
// does not ruin.
#pragma once

#include <string>

struct AlignmentMeasures {
    int edit_distance = 0;         // least substitutions, insertions and deletions
    double identity = 0.0;         // 1 - edit_distance / the longer length, 0..1
    int longest_agreeing_run = 0;  // longest run of matching letters in the alignment
    bool aligned = true;           // false when edlib failed (out of memory)
};

// Letters of a rebuild that a row measures: those hybridex prints and
// saves, its first chain_length letters, all of it when shorter. The walks
// often reach past the chain's length on a table with repeats.
inline int reported_length(int sequenced_length, int chain_length)
{
    return sequenced_length < chain_length ? sequenced_length : chain_length;
}

// 1 - edit_distance / the longer of the two lengths; 1 for two empty chains.
double identity_of(int edit_distance, int length_a, int length_b);

// Global alignment of a rebuilt chain (as reported: its first chain-length
// letters) with the chain read.
AlignmentMeasures align_chains(const std::string &sequenced, const std::string &chain);

// The edit distance alone, cheaper than the whole alignment (both sides
// non-empty); the longer length when edlib failed.
int edit_distance(const std::string &a, const std::string &b);
