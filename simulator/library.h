// Isothermal library builder: every oligo cut from the chain whose melting
// temperature equals the target exactly.
#pragma once

#include "oligo.h"

// Fills `table` with one row per chain position whose longest run of letters
// not above the target reaches it exactly, in start order. Returns the count.
int build_library(int target, int length, const char *chain, OligoRow *table);
