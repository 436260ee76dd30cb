// The one pseudo-random generator every draw of the simulator goes through.
// For every seed it gives the values of the GNU C library's srand/rand, so a
// run draws the same letters, rows and seeds on every platform; its state is
// per thread, so threads that build tables for different times do not meet.
#pragma once

// Largest value random_next returns (2^31 - 1).
constexpr int RANDOM_MAX = 2147483647;

// Starts the sequence for `seed`, as srand does (0 counts as 1).
void random_seed(unsigned seed);

// The next value of the sequence, 0..RANDOM_MAX, as rand does.
int random_next();
