// Chain file reader: a header line, then the chain as one word of "ACGT".
#pragma once

// Fills the 5000-character chain buffer with the longest leading run of
// nucleotide letters of the word after the header line, at most 5000.
// Returns the number of letters, or -1 when the file cannot be read.
int read_chain(const char *path, char *chain);
