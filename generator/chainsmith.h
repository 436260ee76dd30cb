// chainsmith: writes random DNA chains as chain files.
#pragma once

#include <ctime>

// Clears the 1000-character chain and draws `length` random letters into it.
int generate_chain(int length, char *chain);

// The dialogue: length, filename, the chain shown and saved. Returns the
// program's exit status.
int run_chainsmith();

// Fixes the clock the chain's seed is read from; a negative value releases it.
void chainsmith_fix_clock(std::time_t seconds);
