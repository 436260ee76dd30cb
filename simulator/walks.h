// Extension walks from a seed row through the joined table, and the assembly
// of the sequenced chain.
#pragma once

#include "oligo.h"
#include "overlap_index.h"

// Copies the cell's letters into the 5000-character buffer from `position`;
// letters that would fall past the buffer are dropped. Returns the position
// after the last letter written, or -1 for a position outside 0..5000.
int append_oligo(int position, const char *cell, char *buffer);

// Collects the letters before the seed, nearest first. Returns -1 when no row
// continued the walk, 0 after the 5000th step. The searches go through the
// index when one is given.
int walk_left(int position, const char *seed, const OligoRow *table, char *buffer,
              const OverlapIndex *index = nullptr);

// Collects the letters after the seed, in chain order. Returns as walk_left.
int walk_right(int position, const char *seed, const OligoRow *table, char *buffer,
               const OverlapIndex *index = nullptr);

// Writes the left walk reversed, the seed and the right walk into `out`, at
// most 5000 letters. Returns 0.
int assemble(const char *seed, const char *left, const char *right, char *out);
