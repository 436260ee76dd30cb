// Joined and mixed table: which rows go in, in what order, and how the mix
// moves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
#include "join.h"
#include "oligo_fixtures.h"

namespace {

constexpr int GUARD_ROWS = 4;

class Join : public ::testing::Test {
protected:
    std::unique_ptr<OligoRow[]> sources[4];
    // The joined table starts empty, as in the work area; guard rows follow.
    GuardedRows joined{JOINED_ROWS, GUARD_ROWS, EMPTY_MARK};

    Join()
    {
        for (auto &s : sources)
            s.reset(new OligoRow[TABLE_ROWS]());
    }
    void TearDown() override { clock_fix(-1); }

    static void fill(OligoRow *table, const std::vector<std::string> &rows)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            std::memcpy(table[r], rows[r].data(), std::min<size_t>(rows[r].size(), ROW_WIDTH));
    }
    void fill_sources(const std::vector<std::string> (&rows)[4])
    {
        for (int t = 0; t < 4; ++t)
            fill(sources[t].get(), rows[t]);
    }
    int join() { return join_and_mix(sources[0].get(), sources[1].get(), sources[2].get(), sources[3].get(), joined.rows.get()); }
    std::string row(int r) const { return joined.row(r); }
    std::vector<std::string> rows(int n) const
    {
        std::vector<std::string> out;
        for (int r = 0; r < n; ++r)
            out.push_back(row(r));
        return out;
    }
    void expect_empty_after(int n) const
    {
        for (int r = n; r < JOINED_ROWS; ++r)
            ASSERT_EQ(row(r), padded("")) << "row " << r;
        ASSERT_TRUE(joined.guards_intact());
    }
};

TEST_F(Join, HoldsEverySourceRowAsOftenAsItOccurs)
{
    const std::string full(16, 'T');
    // Junk after an empty mark is not part of the row and is not copied.
    const std::string with_junk = std::string("GCGCGCGC") + EMPTY_MARK + "XXXXXXX";
    fill_sources({{"AAAAAAAAAAAAAAA", "ACGTACGTAC", "ACGTACGTAC"},
                  {full, "CGTACGTACG"},
                  {with_junk, "TTTTTTTTCCCC"},
                  {"GGGGGGGG", full}});
    // A row after an empty row is beyond the table's content.
    std::memcpy(sources[1][3], "CCCCCCCC", 8);

    ASSERT_EQ(join(), 9);

    std::vector<std::string> expected = {padded("AAAAAAAAAAAAAAA"), padded("ACGTACGTAC"), padded("ACGTACGTAC"),
                                         full,                    padded("CGTACGTACG"), padded("GCGCGCGC"),
                                         padded("TTTTTTTTCCCC"),    padded("GGGGGGGG"),   full};
    std::vector<std::string> got = rows(9);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    expect_empty_after(9);
}

// For 1600000000 the draws % 6 are 0 0 1 2 4 1 0 0: row 0 redraws twice and
// swaps with 1, then 1 with 2, 2 with 4, 3 with 1, 4 with 0 and 5 with 0,
// which takes AC AG CA CT GA TC (by their first and last letters) to
// TC CT GA CA AG AC.
TEST_F(Join, MixSwapsEachRowWithARowDrawnFromTheClockSeed)
{
    fill_sources({{"AAAAAAAAC", "AAAAAAAAG"}, {"CCCCCCCCA", "CCCCCCCCT"}, {"GGGGGGGGA"}, {"TTTTTTTTC"}});
    clock_fix(1600000000);
    ASSERT_EQ(join(), 6);
    const std::vector<std::string> mixed = {padded("TTTTTTTTC"), padded("CCCCCCCCT"), padded("GGGGGGGGA"),
                                            padded("CCCCCCCCA"), padded("AAAAAAAAG"), padded("AAAAAAAAC")};
    EXPECT_EQ(rows(6), mixed);
    expect_empty_after(6);

    // Same clock, same table: every repetition of a run searches this order.
    std::unique_ptr<OligoRow[]> first(new OligoRow[JOINED_ROWS]);
    std::memcpy(first.get(), joined.rows.get(), sizeof(OligoRow) * JOINED_ROWS);
    std::memset(joined.rows.get(), 0, sizeof(OligoRow) * JOINED_ROWS);
    ASSERT_EQ(join(), 6);
    EXPECT_EQ(std::memcmp(first.get(), joined.rows.get(), sizeof(OligoRow) * JOINED_ROWS), 0);
}

TEST_F(Join, CountIsBothLibrariesAndBothErrorTables)
{
    fill_sources({{"ACGTACGTAC", "GTACGTACGT", "ACGTACGTAC"}, {"CGTACGTACG", "GTACGTACGTA"}, {"AATTGGCCAA"},
                  {"AATTGGCCAATT"}});
    EXPECT_EQ(join(), 3 + 2 + 2 * 1);
    expect_empty_after(7);
}

TEST_F(Join, FewerThanTwoRowsAreNotMixed)
{
    EXPECT_EQ(join(), 0);
    expect_empty_after(0);
    fill(sources[2].get(), {"GGGGCCCC"});
    EXPECT_EQ(join(), 1);
    EXPECT_EQ(row(0), padded("GGGGCCCC"));
    expect_empty_after(1);
}

TEST_F(Join, FourFullTablesFillTheJoinedTableExactly)
{
    const char *kinds[] = {"AAAAAAAAAAAAAAA", "TTTTTTTTTTTTTTTT", "GGGGGGGG", "CCCCCCCC"};
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < TABLE_ROWS; ++r)
            std::memcpy(sources[t][r], kinds[t], std::strlen(kinds[t]));
    ASSERT_EQ(join(), JOINED_ROWS);
    int seen[4] = {};
    for (int r = 0; r < JOINED_ROWS; ++r)
        for (int t = 0; t < 4; ++t)
            seen[t] += row(r) == padded(kinds[t]).substr(0, ROW_WIDTH);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(seen[t], TABLE_ROWS) << kinds[t];
    EXPECT_TRUE(joined.guards_intact());
}

}  // namespace
