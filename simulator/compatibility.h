// Agreement of a sequenced chain with the chain read, position by position.
#pragma once

// Percentage of positions 0..length-1 where both buffers agree (length >= 1;
// positions past a buffer's 5000 are never read, and count as disagreeing).
float compatibility(int length, const char *chain, const char *sequenced);

// The percentage `matches` of `length` positions make, as compatibility
// gives it (length >= 1): rows that print only its two decimals give the
// count back, and with it the very value.
float compatibility_of_matches(int matches, int length);
