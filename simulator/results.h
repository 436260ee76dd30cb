// Sequencing repetitions, their compatibility with the chain read, and the
// results file.
#pragma once

#include "compatibility.h"
#include "work_area.h"

constexpr char RESULTS_FILE[] = "OligoLib.txt";

// Runs every repetition, shows and saves each result, then saves the chain
// read. Returns the program's exit status.
int run_repetitions(WorkArea &area);
