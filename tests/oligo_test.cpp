// Temperatures by the Wallace rule, and the clearing of cells and tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "oligo.h"
#include "oligo_fixtures.h"
#include "work_area.h"

namespace {

// The empty mark adds 0 while any other character tried here, lower case included, gives -1, so a
// sum can tell the end of a row from a foreign letter.
TEST(NucleotideTemp, FollowsTheWallaceRule)
{
    const struct {
        char c;
        int temp;
    } cases[] = {{'A', 2}, {'T', 2}, {'C', 4}, {'G', 4}, {'\0', 0}, {'a', -1}, {'N', -1}, {'\n', -1}};
    // The code is printed as a number because '\0' and '\n' would not be readable in a failure
    // message.
    for (const auto &c : cases)
        EXPECT_EQ(nucleotide_temp(c.c), c.temp) << "character " << int(c.c);
}

TEST(OligoTemp, SumsUpToTheFirstEmptyMarkOrTheRowsEnd)
{
    // "ACxG" gives 2 + 4 - 1 + 4 = 9, so the sum goes on past a foreign character; "AC\0GG" stops
    // at the mark with 2 + 4 = 6.
    const struct {
        std::string row;
        int temp;
    } cases[] = {
        {"GC", 8},
        {std::string(15, 'A'), 30},
        {std::string(16, 'T'), 32},  // the guard 'G' after the row is not read
        {"", 0},
        {"ACxG", 9},                 // a foreign character counts -1
        {std::string("AC\0GG", 5), 6},
    };
    for (const auto &c : cases) {
        GuardedCell row(c.row);
        EXPECT_EQ(oligo_temp(row.c), c.temp) << c.row;
        // strlen stops at an embedded mark as the row does, so "AC\0GG" has length 2.
        EXPECT_EQ(oligo_length(row.c), std::min<int>(std::strlen(c.row.c_str()), ROW_WIDTH)) << c.row;
    }
}

TEST(ClearChars, WritesExactlyCountEmptyMarks)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(clear_chars(0, buffer), 0);
    EXPECT_EQ(std::string(buffer, 8), "xxxxxxxx");
    EXPECT_EQ(clear_chars(5, buffer), 0);
    EXPECT_EQ(std::string(buffer, 8), std::string(5, '\0') + "xxx");
}

TEST(ClearTable, ClearsTheWidthOfEachRowOrRefuses)
{
    static OligoRow table[TABLE_ROWS];
    std::memset(table, 'A', sizeof table);
    // 5000 rows of 17 or 5001 rows of 16 would run past the table's 80000 bytes.
    EXPECT_EQ(clear_table(5000, 17, table), -1);
    EXPECT_EQ(clear_table(5001, 16, table), -1);
    EXPECT_EQ(table[0][0], 'A');  // refused calls write nothing

    // The width is cleared at the start of each 16-character row: eight characters cleared in one
    // stretch would leave row 1 untouched.
    EXPECT_EQ(clear_table(2, 4, table), 0);
    EXPECT_EQ(std::string(table[0], 16), std::string(4, '\0') + std::string(12, 'A'));
    EXPECT_EQ(std::string(table[1], 16), std::string(4, '\0') + std::string(12, 'A'));
    EXPECT_EQ(table[2][0], 'A');

    EXPECT_EQ(clear_table(5000, 16, table), 0);
    for (int r = 0; r < TABLE_ROWS; ++r)
        ASSERT_EQ(oligo_length(table[r]), 0) << "row " << r;
}

TEST(WorkArea, StartsEmptyWithOneRepetition)
{
    std::unique_ptr<WorkArea> area(new WorkArea());
    EXPECT_EQ(area->repetitions, 1);
    EXPECT_EQ(area->pause, ' ');
    EXPECT_EQ(area->chain_length + area->percentage + area->error_count + area->library30_count +
                  area->library32_count + area->joined_count + area->repetition + area->listed,
              0);
    EXPECT_EQ(area->compatibility, 0.0f);
    // The walk covers whatever lies between library30 and the end of filename, so a member with a
    // non-zero start, like repetitions or pause, must stay outside that span.
    const char *bytes = area->library30[0];
    const char *end = area->filename + FILENAME_ROOM;  // tables and buffers are laid out in one block
    for (const char *p = bytes; p < end; ++p)
        ASSERT_EQ(*p, '\0');
}

}  // namespace
