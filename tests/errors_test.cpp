// Positive-error generator: what every generated row must be, the table's
// bounds, and the draws fixed by the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "clock.h"
#include "random.h"
#include "errors.h"
#include "oligo_fixtures.h"

namespace {

constexpr int GUARD_ROWS = 8;

// An error table with guard rows after its 5000 rows, all junk so that any
// row written, or written past the end, shows.
struct GuardedTable : GuardedRows {
    GuardedTable() : GuardedRows(TABLE_ROWS, GUARD_ROWS) {}
};

class Errors : public ::testing::Test {
protected:
    void TearDown() override { clock_fix(-1); }
};

struct Range {
    int target;
    int shortest;
    int longest;
};

void PrintTo(const Range &r, std::ostream *os)
{
    *os << r.target << " C";
}

class ErrorRows : public Errors, public ::testing::WithParamInterface<Range> {};

TEST_P(ErrorRows, EveryRowHasTheTargetAndLaterRowsAreUntouched)
{
    const Range range = GetParam();
    clock_fix(1234567);
    GuardedTable table;
    const int count = 4950;  // the most the driver asks for: 99 % of 5000
    ASSERT_EQ(generate_errors(count, range.target, table.rows.get()), count);

    int shortest = ROW_WIDTH, longest = 0;
    for (int r = 0; r < count; ++r) {
        const char *row = table.rows[r];
        int length = oligo_length(row);
        ASSERT_EQ(oligo_temp(row), range.target) << "row " << r;
        ASSERT_GE(length, 8) << "row " << r;
        ASSERT_LE(length, range.longest) << "row " << r;
        ASSERT_EQ(std::string(row, length).find_first_not_of("ACGT"), std::string::npos) << "row " << r;
        // Written whole: nothing of the junk survives after the letters.
        for (int p = length; p < ROW_WIDTH; ++p)
            ASSERT_EQ(row[p], EMPTY_MARK) << "row " << r << " position " << p;
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
    }
    EXPECT_EQ(shortest, range.shortest);
    for (int r = count; r < TABLE_ROWS + GUARD_ROWS; ++r)
        ASSERT_TRUE(table.untouched(r)) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Targets, ErrorRows, ::testing::Values(Range{30, 8, 15}, Range{32, 8, 16}),
                         [](const ::testing::TestParamInfo<Range> &info) {
                             return "Temp" + std::to_string(info.param.target);
                         });

TEST_F(Errors, SixteenLetterAtRowsOccurOnlyAt32)
{
    // Such a row is fifteen A or T draws in a row, about one in 32768, so
    // it takes many tables to see one; each fixed second gives new draws.
    GuardedTable table;
    int full32 = 0;
    for (int second = 0; second < 100 && full32 == 0; ++second) {
        clock_fix(second * 1000);
        ASSERT_EQ(generate_errors(TABLE_ROWS, 32, table.rows.get()), TABLE_ROWS);
        for (int r = 0; r < TABLE_ROWS; ++r) {
            if (oligo_length(table.rows[r]) == ROW_WIDTH) {
                EXPECT_EQ(std::strspn(table.row(r).c_str(), "AT"), static_cast<size_t>(ROW_WIDTH));
                ++full32;
            }
        }
    }
    EXPECT_GT(full32, 0);
}

TEST_F(Errors, SameClockGivesSameRowsAndTheTargetSeparatesThem)
{
    clock_fix(987654);
    GuardedTable first, second, other;
    ASSERT_EQ(generate_errors(500, 32, first.rows.get()), 500);
    ASSERT_EQ(generate_errors(500, 32, second.rows.get()), 500);
    ASSERT_EQ(generate_errors(500, 30, other.rows.get()), 500);
    EXPECT_EQ(std::memcmp(first.rows.get(), second.rows.get(), sizeof(OligoRow) * 500), 0);
    int same = 0;
    for (int r = 0; r < 500; ++r)
        same += first.row(r) == other.row(r);
    EXPECT_LT(same, 50);
}

// The first rows for a fixed second, as the generator draws them from the
// seed clock + target. By hand, for 30: seed 1700000030 draws the letter
// indices 1 0 3 2 2 3 1 1 1, so C A T G G T C C C, 4+2+2+4+4+2+4+4+4 = 30;
// the next row starts again from index 1 0 3.
TEST_F(Errors, DrawsFollowTheSeedOfClockPlusTarget)
{
    struct Expected {
        int target;
        const char *rows[5];
    };
    const Expected tables[] = {
        {30, {"CATGGTCCC", "CATGTAACAGA", "TTGCGGCTTT", "AGCGCGTTAT", "GGGGGAGC"}},
        {32, {"TTACAAGGTCTA", "CCGCGATACA", "TTATGTCCGAG", "TAGCGCGCC", "TGAACAACGCA"}},
    };
    for (const Expected &e : tables) {
        clock_fix(1700000000);
        GuardedTable table;
        ASSERT_EQ(generate_errors(5, e.target, table.rows.get()), 5);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(table.row(r), padded(e.rows[r])) << e.target << " C, row " << r;
        EXPECT_TRUE(table.untouched(5));
    }
}

// The generator keeps the cell's temperature as it grows; the rule measures
// the whole cell after every letter. Both must draw alike and write the same
// rows, for any target: the odd ones overshoot and fail part way, 64 and 70
// stop at a full cell, 0 writes empty rows.
struct Measured {
    int result;
    std::string rows;  // every row written, all 16 characters
};

Measured measured_after_every_letter(int count, int target)
{
    Measured m{0, ""};
    for (int i = 0; i < count; ++i) {
        char cell[ROW_WIDTH] = {};
        for (int k = 0; oligo_temp(cell) != target;) {
            cell[k] = "ACGT"[random_next() % 4];
            if (oligo_temp(cell) == target + 2) {
                do
                    cell[k] = "ACGT"[random_next() % 4];
                while (cell[k] == 'C' || cell[k] == 'G');
            }
            if (oligo_temp(cell) > target + 2)
                return {-1, m.rows};
            if (++k == ROW_WIDTH)
                break;
        }
        m.rows += std::string(cell, ROW_WIDTH);
        ++m.result;
    }
    return m;
}

TEST_F(Errors, SameRowsAsMeasuringTheCellAfterEveryLetter)
{
    const std::time_t now = 1700000000;
    const int count = 300;
    for (int target : {0, 2, 4, 6, 8, 30, 31, 32, 33, 40, 62, 64, 70, -2}) {
        SCOPED_TRACE(target);
        clock_fix(now);
        GuardedTable table;
        int result = generate_errors(count, target, table.rows.get());
        random_seed(static_cast<unsigned>(now + target));
        Measured expected = measured_after_every_letter(count, target);
        ASSERT_EQ(result, expected.result);
        int rows = static_cast<int>(expected.rows.size()) / ROW_WIDTH;
        EXPECT_EQ(std::string(table.rows[0], expected.rows.size()), expected.rows);
        EXPECT_TRUE(table.untouched(rows));
    }
}

TEST_F(Errors, NoCountLeavesTheTableUntouched)
{
    GuardedTable table;
    EXPECT_EQ(generate_errors(0, 30, table.rows.get()), 0);
    EXPECT_EQ(generate_errors(-5, 32, table.rows.get()), 0);
    for (int r = 0; r < TABLE_ROWS + GUARD_ROWS; ++r)
        ASSERT_TRUE(table.untouched(r)) << "row " << r;
}

TEST_F(Errors, CountBeyondTheTableStopsAtItsLastRow)
{
    // The result then differs from the count, which the driver reports.
    GuardedTable table;
    EXPECT_EQ(generate_errors(TABLE_ROWS + 1000, 32, table.rows.get()), TABLE_ROWS);
    EXPECT_EQ(oligo_temp(table.rows[TABLE_ROWS - 1]), 32);
    for (int r = TABLE_ROWS; r < TABLE_ROWS + GUARD_ROWS; ++r)
        ASSERT_TRUE(table.untouched(r)) << "row " << r;
}

TEST_F(Errors, OddTargetOvershootsAndFails)
{
    // An odd target can be stepped over by more than 2 degrees.
    clock_fix(4242);
    GuardedTable table;
    EXPECT_EQ(generate_errors(100, 31, table.rows.get()), -1);
}

}  // namespace
