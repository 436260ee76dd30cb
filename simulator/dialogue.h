// The run dialogue and driver of hybridex.
#pragma once

// How the overlap searches run: through the index built after the join, or
// by scanning the joined table (slower, the same results).
constexpr int LOOKUP_BY_SCAN = 0;
constexpr int LOOKUP_BY_INDEX = 1;

// Asks for the chain file, the percentage of positive errors and the number
// of repetitions, then runs every stage. Returns the program's exit status.
int run_dialogue(int lookup = LOOKUP_BY_INDEX);
