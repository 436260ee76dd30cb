// Sequencing repetitions, their compatibility with the chain read, and the
// results file.
#pragma once

#include "work_area.h"

constexpr char RESULTS_FILE[] = "OligoLib.txt";

// Percentage of positions 0..length-1 where both buffers agree (length >= 1).
float compatibility(int length, const char *chain, const char *sequenced);

// Runs every repetition, shows and saves each result, then saves the chain
// read. Returns the program's exit status.
int run_repetitions(WorkArea &area);
