// Small hand-made cells, tables and buffers for the tests of the stages, and
// the guards after them that show a write past their end.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library.h"
#include "oligo.h"
#include "random.h"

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

// Puts `text` in a cell as Cell does.
inline void put_cell(char *cell, const std::string &text)
{
    std::memcpy(cell, Cell(text).c, ROW_WIDTH);
}

// The letters of a cell, up to its first empty mark.
inline std::string cell_text(const char *cell)
{
    return std::string(cell, static_cast<size_t>(oligo_length(cell)));
}

// All 16 characters of a cell, so that stray bytes after its letters show.
inline std::string raw(const char *cell)
{
    return std::string(cell, ROW_WIDTH);
}

// A row as it must sit in its cell: its letters, then empty marks up to 16.
inline std::string padded(const std::string &letters)
{
    std::string s = letters;
    s.resize(ROW_WIDTH, EMPTY_MARK);
    return s;
}

// A joined table of exactly 20000 rows, empty but for the given ones.
inline std::unique_ptr<OligoRow[]> make_table(const std::vector<std::string> &rows)
{
    std::unique_ptr<OligoRow[]> table(new OligoRow[JOINED_ROWS]());
    for (size_t r = 0; r < rows.size(); ++r)
        put_cell(table[r], rows[r]);
    return table;
}

// What fills guards, and the rows and buffers a stage must overwrite.
constexpr char JUNK = 'X';

// A cell followed by four guard characters. The guards are G, which would
// add to a temperature or a length if it were read as part of the cell.
struct GuardedCell {
    static constexpr int GUARD = 4;
    char c[ROW_WIDTH + GUARD];
    explicit GuardedCell(const std::string &text)
    {
        std::memset(c, 'G', sizeof c);
        std::memcpy(c, Cell(text).c, ROW_WIDTH);
    }
    bool guard_intact() const { return std::string(c + ROW_WIDTH, GUARD) == std::string(GUARD, 'G'); }
};

// `count` rows followed by `guards` guard rows of junk. The rows start as
// `content` (junk, so that every row a stage writes shows, or empty, as the
// work area's tables start).
struct GuardedRows {
    int count, guards;
    std::unique_ptr<OligoRow[]> rows;
    GuardedRows(int count, int guards, char content = JUNK)
        : count(count), guards(guards), rows(new OligoRow[count + guards])
    {
        std::memset(rows.get(), content, sizeof(OligoRow) * count);
        std::memset(rows[count], JUNK, sizeof(OligoRow) * guards);
    }
    std::string row(int r) const { return raw(rows[r]); }
    bool untouched(int r) const { return row(r) == std::string(ROW_WIDTH, JUNK); }
    bool guards_intact() const
    {
        for (int r = count; r < count + guards; ++r)
            if (!untouched(r))
                return false;
        return true;
    }
};

// A chain buffer of 5000 characters followed by 16 guard characters; it
// starts full of `fill`, junk unless told, so that a stage that does not
// clear it shows.
struct GuardedBuffer {
    static constexpr int GUARD = 16;
    static constexpr char GUARD_BYTE = '#';
    std::vector<char> bytes;
    explicit GuardedBuffer(char fill = JUNK) : bytes(CHAIN_CAPACITY + GUARD, GUARD_BYTE)
    {
        std::memset(bytes.data(), fill, CHAIN_CAPACITY);
    }
    char *data() { return bytes.data(); }
    char operator[](int i) const { return bytes[static_cast<size_t>(i)]; }
    // The letters up to the first empty mark, at most 5000.
    std::string text() const { return std::string(bytes.data(), static_cast<size_t>(buffer_letters(bytes.data()))); }
    bool empty_after(size_t from) const
    {
        for (size_t i = from; i < CHAIN_CAPACITY; ++i)
            if (bytes[i] != EMPTY_MARK)
                return false;
        return true;
    }
    bool guard_intact() const
    {
        return std::string(bytes.data() + CHAIN_CAPACITY, GUARD) == std::string(GUARD, GUARD_BYTE);
    }
};

// `length` letters drawn from the project's generator seeded with `seed`.
inline std::string random_letters(unsigned seed, int length)
{
    random_seed(seed);
    std::string s;
    for (int i = 0; i < length; ++i)
        s += NUCLEOTIDES[random_next() % 4];
    return s;
}

// The rows of both isothermal libraries of a chain, 30 C first, each in
// order of position: a table without errors, as the join holds it before
// mixing.
inline std::vector<std::string> library_rows(const std::string &chain)
{
    std::unique_ptr<char[]> letters(new char[CHAIN_CAPACITY]());
    std::unique_ptr<OligoRow[]> library(new OligoRow[TABLE_ROWS]);
    std::memcpy(letters.get(), chain.data(), std::min<std::size_t>(chain.size(), CHAIN_CAPACITY));
    std::vector<std::string> rows;
    for (int target : {TARGET_LOW, TARGET_HIGH}) {
        int n = build_library(target, static_cast<int>(chain.size()), letters.get(), library.get());
        for (int r = 0; r < n; ++r)
            rows.push_back(cell_text(library[r]));
    }
    return rows;
}
