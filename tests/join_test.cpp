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
#include "random.h"
#include "join.h"

namespace {

constexpr int GUARD_ROWS = 4;
const std::string JUNK(ROW_WIDTH, 'X');

std::string cell(const std::string &letters)
{
    return letters + std::string(ROW_WIDTH - letters.size(), EMPTY_MARK);
}

class Join : public ::testing::Test {
protected:
    std::unique_ptr<OligoRow[]> sources[4];
    // The joined table starts empty, as in the work area; guard rows follow.
    std::unique_ptr<OligoRow[]> joined{new OligoRow[JOINED_ROWS + GUARD_ROWS]()};

    Join()
    {
        for (auto &s : sources)
            s.reset(new OligoRow[TABLE_ROWS]());
        std::memset(joined[JOINED_ROWS], 'X', sizeof(OligoRow) * GUARD_ROWS);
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
    int join() { return join_and_mix(sources[0].get(), sources[1].get(), sources[2].get(), sources[3].get(), joined.get()); }
    std::string row(int r) const { return std::string(joined[r], ROW_WIDTH); }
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
            ASSERT_EQ(row(r), cell("")) << "row " << r;
        for (int r = JOINED_ROWS; r < JOINED_ROWS + GUARD_ROWS; ++r)
            ASSERT_EQ(row(r), JUNK) << "guard row " << r;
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

    std::vector<std::string> expected = {cell("AAAAAAAAAAAAAAA"), cell("ACGTACGTAC"), cell("ACGTACGTAC"),
                                         full,                    cell("CGTACGTACG"), cell("GCGCGCGC"),
                                         cell("TTTTTTTTCCCC"),    cell("GGGGGGGG"),   full};
    std::vector<std::string> got = rows(9);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    expect_empty_after(9);
}

TEST_F(Join, MixSwapsEachRowWithARowDrawnFromTheClockSeed)
{
    std::vector<std::string> in[4];
    std::vector<std::string> concatenated;
    const char *letters[] = {"A", "C", "G", "T"};
    for (int t = 0; t < 4; ++t) {
        for (int r = 0; r < 6 + t; ++r) {
            // Distinct rows of 8 letters, so that every place can be told apart.
            std::string s = std::string(8, 'A') + letters[t] + letters[r % 4] + letters[r / 4];
            in[t].push_back(s);
            concatenated.push_back(cell(s));
        }
    }
    fill_sources(in);
    const int n = static_cast<int>(concatenated.size());
    const std::time_t now = 1600000000;
    clock_fix(now);
    ASSERT_EQ(join(), n);

    // The same swaps on the joined order, drawn from the same seed.
    std::vector<std::string> expected = concatenated;
    random_seed(static_cast<unsigned>(now));
    for (int k = 0; k < n; ++k) {
        int r = random_next() % n;
        while (r == k)
            r = random_next() % n;
        std::swap(expected[k], expected[r]);
    }
    EXPECT_EQ(rows(n), expected);
    EXPECT_NE(rows(n), concatenated);

    // Same clock, same table: every repetition of a run searches this order.
    std::unique_ptr<OligoRow[]> first(new OligoRow[JOINED_ROWS]);
    std::memcpy(first.get(), joined.get(), sizeof(OligoRow) * JOINED_ROWS);
    std::memset(joined.get(), 0, sizeof(OligoRow) * JOINED_ROWS);
    ASSERT_EQ(join(), n);
    EXPECT_EQ(std::memcmp(first.get(), joined.get(), sizeof(OligoRow) * JOINED_ROWS), 0);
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
    EXPECT_EQ(row(0), cell("GGGGCCCC"));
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
            seen[t] += row(r) == cell(kinds[t]).substr(0, ROW_WIDTH);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(seen[t], TABLE_ROWS) << kinds[t];
    for (int r = JOINED_ROWS; r < JOINED_ROWS + GUARD_ROWS; ++r)
        EXPECT_EQ(row(r), JUNK);
}

}  // namespace
