// Wallace-rule temperatures and the clearing of cells, buffers and tables.
#include "oligo.h"

#include <cstring>

int nucleotide_temp(char c)
{
    switch (c) {
    case 'A':
    case 'T':
        return 2;
    case 'C':
    case 'G':
        return 4;
    case EMPTY_MARK:
        return 0;
    default:
        return -1;
    }
}

int oligo_temp(const char *row)
{
    int sum = 0;
    // The bound is tested before the read, so a full 16-letter row, which has no mark, is not read
    // past its end.
    for (int i = 0; i < ROW_WIDTH && row[i] != EMPTY_MARK; ++i)
        sum += nucleotide_temp(row[i]);
    return sum;
}

int clear_chars(int count, char *buffer)
{
    // A negative count cast to size_t would become a huge length.
    if (count > 0)
        std::memset(buffer, EMPTY_MARK, static_cast<std::size_t>(count));
    return 0;
}

int buffer_letters(const char *buffer)
{
    const void *mark = std::memchr(buffer, EMPTY_MARK, CHAIN_CAPACITY);
    return mark == nullptr ? CHAIN_CAPACITY : static_cast<int>(static_cast<const char *>(mark) - buffer);
}

int clear_table(int rows, int width, OligoRow *table)
{
    // Tested before the loop, so a refused call leaves the table untouched.
    if (rows > TABLE_ROWS || width > ROW_WIDTH)
        return -1;
    for (int r = 0; r < rows; ++r)
        clear_chars(width, table[r]);
    return 0;
}

void copy_cell(const char *from, char *to)
{
    // The empty marks are copied too, so no letters of a longer oligo stay behind in the
    // destination.
    std::memcpy(to, from, ROW_WIDTH);
}
