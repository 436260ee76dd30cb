// chainsmith's console input with the rules of formatted reads ("%s", "%d"),
// bounded into fixed buffers (its own copy: chainsmith shares no code with
// the simulator). Standard output is flushed before every read, so that a
// program driving this one through a pipe sees each prompt before it answers.
#pragma once

// Characters one answer may take, the white space before it included: a
// stream that runs on past it (/dev/zero, an endless word or number) is cut
// there, the answer refused, and the rest read as the end of input.
constexpr long GEN_ANSWER_LOOK_AHEAD = 1L << 20;

// Makes the console ready for one run: descriptors 0, 1 and 2 are opened on
// the null device where they are closed, so that the chain file never takes
// one of them (on descriptor 1 it would receive the console), and the mark
// of an answer cut in an earlier run is cleared.
void gen_open_console();

// True when some console output of the run could not be written: a write or
// the final flush of standard output failed.
bool gen_console_output_lost();

// Reads one word as "%s" does into `word`, which has room for `room`
// characters including its end mark. Returns 1 for a word, 0 at the end of
// input (word untouched), -1 for a word that did not fit: its first room-1
// characters are kept and the rest is read past.
int gen_read_word(char *word, int room);

// Reads one integer as "%d" does. Returns 1 for a number, 0 when the input
// holds no number (value untouched, the offending character left waiting) or
// has ended, -1 for a number that does not fit an int (value untouched).
int gen_read_int(int *value);

// The key that ends the program; none is waited for once the input has
// ended at a cut answer (standard output is flushed all the same).
void gen_wait_for_key();

// A stopping path: prints its message, waits for the key and returns -1.
int gen_stop_run(const char *message);
