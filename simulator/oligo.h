// Shared storage of the simulator: oligo rows, tables and chain buffers, and
// the Wallace rule that sorts oligos by melting temperature.
#pragma once

#include <ctime>

constexpr int ROW_WIDTH = 16;         // characters in one oligo row or cell
constexpr int TABLE_ROWS = 5000;      // rows of a library or error table
constexpr int JOINED_ROWS = 20000;    // rows of the joined table
constexpr int CHAIN_CAPACITY = 5000;  // letters in a chain buffer
constexpr int FILENAME_ROOM = 100;    // characters of the typed filename, its end mark included
constexpr int TARGET_LOW = 30;        // first library and error table, in degrees C
constexpr int TARGET_HIGH = 32;       // second library and error table

constexpr char EMPTY_MARK = '\0';
constexpr char NUCLEOTIDES[] = "ACGT";  // random letters are drawn by index

// A table is a block of 16-character rows; row r starts at character 16*r.
// An oligo of L letters fills positions 0..L-1 and leaves the rest empty;
// a 16-letter oligo fills its row and has no empty mark after it.
using OligoRow = char[ROW_WIDTH];

// 2 for A or T, 4 for C or G, 0 for the empty mark, -1 for anything else.
int nucleotide_temp(char c);

// Melting temperature of a row: the sum over its letters, stopping at the
// first empty mark or after the 16th character.
int oligo_temp(const char *row);

// Letters in a cell: up to its first empty mark, at most 16.
int oligo_length(const char *cell);

int clear_chars(int count, char *buffer);

// Empties the first `width` characters of each of the first `rows` rows.
// Refused with -1 for more than 5000 rows or a width above 16.
int clear_table(int rows, int width, OligoRow *table);

// Copies all 16 characters of a cell.
void copy_cell(const char *from, char *to);
