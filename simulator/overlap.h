// Overlap searches over the joined table, and the trimming of oligo cells.
#pragma once

#include "oligo.h"

constexpr int SEARCH_RIGHT = 0;
constexpr int SEARCH_LEFT = 1;

// Left search (mode 1): the first row whose letters after its first agree
// with the probe; right search (mode 0): trims the probe's first letter, then
// looks for the row that extends it farthest. Returns 1 when found, -1 when
// the table's content ended first, 0 when all 20000 rows were examined.
int search_overlap(const OligoRow *table, int mode, char *probe, char *match, char *extension);

// Removes a cell's last letter. Returns 0.
int drop_last(char *cell);

// Removes a cell's first letter, moving the rest one place forward. Returns 0.
int drop_first(char *cell);
