// Index over the joined table that answers the overlap searches.
#pragma once

#include "oligo.h"

struct OverlapIndex {
    int built = 0;
};

// Answers exactly as search_overlap does; through the index when one is
// given, by scanning the table otherwise.
int find_overlap(const OligoRow *table, const OverlapIndex *index, int mode, char *probe, char *match,
                 char *extension);
