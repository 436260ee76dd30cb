// Small hand-made cells and joined tables for the tests of the searches,
// walks and sequencing.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "oligo.h"

// A 16-character cell holding `text`; a 16-letter text leaves no empty mark.
struct Cell {
    char c[ROW_WIDTH];
    explicit Cell(const std::string &text = "")
    {
        std::memset(c, EMPTY_MARK, ROW_WIDTH);
        for (size_t i = 0; i < text.size() && i < ROW_WIDTH; ++i)
            c[i] = text[i];
    }
};

// A joined table of exactly 20000 rows, empty but for the given ones.
inline std::unique_ptr<OligoRow[]> make_table(const std::vector<std::string> &rows)
{
    std::unique_ptr<OligoRow[]> table(new OligoRow[JOINED_ROWS]());
    for (size_t r = 0; r < rows.size(); ++r)
        std::memcpy(table[r], Cell(rows[r]).c, ROW_WIDTH);
    return table;
}
