// chainsmith: writes random DNA chains as chain files for hybridex.
#pragma once

// chainsmith keeps its own alphabet and storage sizes: it shares no code with
// the simulator, only the chain file layout.
constexpr int GEN_CHAIN_ROOM = 1000;  // letters in the chain buffer; the longest chain made
constexpr int GEN_NAME_ROOM = 1000;   // characters of the typed filename, its end mark included
constexpr char GEN_EMPTY = '\0';      // fills every position of the chain that holds no letter
constexpr char GEN_ALPHABET[] = "ACGT";  // random letters are drawn by index

// Clears the 1000-character chain, seeds the generator from the clock and
// draws `length` random letters into it (at most 1000). Returns 0.
int generate_chain(int length, char *chain);

// The dialogue: length, filename, the chain shown and saved. Returns the
// program's exit status: 0 once the file is saved and everything shown,
// -1 otherwise (also when the console output could not be written).
int run_chainsmith();
