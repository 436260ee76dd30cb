// Shared storage of the simulator: oligo rows, tables and chain buffers, and
// the Wallace rule that sorts oligos by melting temperature.
#pragma once

#include <cstdint>
#include <cstring>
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

// Letters in a cell: up to its first empty mark, at most 16. Every search
// step measures cells, so this finds the mark without a branch per letter:
// in each half of the cell, a byte is flagged when it is zero, and the
// lowest flag is the first empty mark (bytes in memory order, low first).
inline int oligo_length(const char *cell)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    std::uint64_t half[2];
    std::memcpy(half, cell, sizeof half);
    for (int h = 0; h < 2; ++h) {
        std::uint64_t zero = (half[h] - ones) & ~half[h] & highs;
        if (zero != 0)
            return 8 * h + __builtin_ctzll(zero) / 8;
    }
    return ROW_WIDTH;
#else
    int n = 0;
    while (n < ROW_WIDTH && cell[n] != EMPTY_MARK)
        ++n;
    return n;
#endif
}

int clear_chars(int count, char *buffer);

// Letters of a 5000-character chain buffer: up to its first empty mark, at
// most 5000 (a full buffer has none).
int buffer_letters(const char *buffer);

// Empties the first `width` characters of each of the first `rows` rows.
// Refused with -1 for more than 5000 rows or a width above 16.
int clear_table(int rows, int width, OligoRow *table);

// Copies all 16 characters of a cell.
void copy_cell(const char *from, char *to);
