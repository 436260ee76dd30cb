// One sequencing run: a random seed row that can be walked left, both walks,
// and their assembly.
#pragma once

#include "oligo.h"
#include "overlap_index.h"

// Writes one sequenced chain into `out` (cleared by the caller). Returns 0,
// or -1 when no row of the table can be walked to the left.
int sequence_once(int repetition, int n, const OligoRow *joined, char *out, const OverlapIndex *index = nullptr);
