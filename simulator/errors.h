// Positive-error generator: random oligos of one melting temperature.
#pragma once

#include "oligo.h"

// Writes `count` random oligos of temperature `target` into rows 0..count-1.
// Returns count (0 for count <= 0), or -1 when an oligo overshot the target.
int generate_errors(int count, int target, OligoRow *table);
