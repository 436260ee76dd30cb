// chainsmith's own pseudo-random generator (it shares no code with the
// simulator). For every seed it gives the values of the GNU C library's
// srand/rand, so a chain drawn for a given second has the same letters on
// every platform.
#pragma once

// Largest value gen_random_next returns (2^31 - 1).
constexpr int GEN_RANDOM_MAX = 2147483647;

// Starts the sequence for `seed`, as srand does (0 counts as 1).
void gen_random_seed(unsigned seed);

// The next value of the sequence, 0..GEN_RANDOM_MAX, as rand does.
int gen_random_next();
