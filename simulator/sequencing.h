// One sequencing run: a random seed row that can be walked left, both walks,
// and their assembly.
#pragma once

#include "oligo.h"
#include "overlap_index.h"
#include "walks.h"

// Writes one sequenced chain into `out` (cleared by the caller). Returns 0,
// or -1 when no row of the table can be walked to the left. The searches go
// through the index when one is given, and follow the walk states kept for
// it when those are given too (they are emptied first when they were kept
// for another build of an index).
int sequence_once(int repetition, int n, const OligoRow *joined, char *out, const OverlapIndex *index = nullptr,
                  WalkStates *states = nullptr);
