// chainsmith: writes random DNA chains as chain files for hybridex.
#pragma once

#include <ctime>

// chainsmith keeps its own alphabet and storage sizes: it shares no code with
// the simulator, only the chain file layout.
constexpr int GEN_CHAIN_ROOM = 1000;  // letters in the chain buffer; the longest chain made
constexpr int GEN_NAME_ROOM = 1000;   // characters of the typed filename, its end mark included
constexpr char GEN_EMPTY = '\0';      // fills every position of the chain that holds no letter
constexpr char GEN_ALPHABET[] = "ACGT";  // random letters are drawn by index
// Characters one answer may take, the white space before it included: a
// stream that runs on past it (/dev/zero, an endless word or number) is cut
// there, the answer refused, and the rest read as the end of input.
constexpr long GEN_ANSWER_LOOK_AHEAD = 1L << 20;

// Clears the 1000-character chain, seeds the generator from the clock and
// draws `length` random letters into it (at most 1000). Returns 0.
int generate_chain(int length, char *chain);

// The dialogue: length, filename, the chain shown and saved. Returns the
// program's exit status: 0 once the file is saved and everything shown,
// -1 otherwise (also when the console output could not be written).
int run_chainsmith();

// Fixes the clock the chain's seed is read from; a negative value releases it.
void chainsmith_fix_clock(std::time_t seconds);
