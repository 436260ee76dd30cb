// Console input with the rules of formatted reads ("%s", "%d", "%c"), bounded
// into fixed buffers. Standard output is flushed before every read, so that a
// program driving this one through a pipe sees each prompt before it answers.
#pragma once

// Characters one answer may take, the white space before it included. No
// typed answer comes near it; a stream that runs on past it (/dev/zero, an
// endless word or number) is cut there, the answer refused as too long, and
// everything after it read as the end of input, so every such stream ends
// the run.
constexpr long ANSWER_LOOK_AHEAD = 1L << 20;

// Makes the console ready for one run: descriptors 0, 1 and 2 are opened on
// the null device where they are closed, so that no file the run opens takes
// one of them (a results file on descriptor 1 would receive the console),
// and the marks of an earlier run on this console (an answer cut, an output
// error) are cleared.
void open_console();

// True when some console output of the run could not be written: a write or
// the final flush of standard output failed.
bool console_output_lost();

// Reads one word as "%s" does into `word`, which has room for `room`
// characters including its end mark. Returns 1 for a word, 0 at the end of
// input (word untouched), -1 for a word that did not fit: its first room-1
// characters are kept and the rest is read past, so it cannot spill into the
// next answer.
int read_word(char *word, int room);

// Reads one integer as "%d" does. Returns 1 for a number, 0 when the input
// holds no number (value untouched, the offending character left waiting) or
// has ended, -1 for a number that does not fit an int (value untouched).
int read_int(int *value);

// Pause read: one character, as "%c" does, into *pause; at the end of input
// it returns at once and leaves *pause as it was.
void pause_read(char *pause);

// `count` pause reads.
void pause_reads(int count, char *pause);

// A stopping path: prints its message, makes its pause reads and returns the
// exit status it ends with.
int stop_run(const char *message, int pauses, char *pause, int status);
