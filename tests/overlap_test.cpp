// Overlap searches over the joined table and the trimming of oligo cells.
#include "overlap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "oligo_fixtures.h"

namespace {

// All 16 characters of a cell, so that stray bytes after the text show.
std::string raw(const char *cell)
{
    return std::string(cell, ROW_WIDTH);
}

std::string padded(const std::string &text)
{
    std::string s = text;
    s.resize(ROW_WIDTH, EMPTY_MARK);
    return s;
}

const std::string FULL = "ACGTACGTACGTACGT";  // 16 letters, no empty mark

struct SearchCase {
    const char *name;
    int mode;
    std::string probe;
    std::vector<std::string> rows;
    int result;
    std::string extension;
    std::string match;
    std::string probe_after;
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, FindsRowAndExtension)
{
    const SearchCase &c = GetParam();
    auto table = make_table(c.rows);
    Cell probe(c.probe);
    // Outputs start dirty: the search must empty them itself.
    Cell match("XXXXXXXXXXXXXXXX");
    Cell extension("XXXXXXXXXXXXXXXX");

    EXPECT_EQ(search_overlap(table.get(), c.mode, probe.c, match.c, extension.c), c.result);
    EXPECT_EQ(raw(extension.c), padded(c.extension));
    EXPECT_EQ(raw(match.c), padded(c.match));
    EXPECT_EQ(raw(probe.c), padded(c.probe_after));
}

const SearchCase SEARCH_CASES[] = {
    // Left search: the probe is used as given.
    {"LeftSkipsFailingRowTakesOverlap", SEARCH_LEFT, "ACGT", {"TTTT", "CACGT"}, 1, "C", "CACGT", "ACGT"},
    {"LeftShorterRowOverlaps", SEARCH_LEFT, "ACGT", {"GAC"}, 1, "G", "GAC", "ACGT"},
    {"LeftThirdPairDiffers", SEARCH_LEFT, "ACGT", {"GACC"}, -1, "", "", "ACGT"},
    {"LeftLongerRowOverlaps", SEARCH_LEFT, "AC", {"TACGTT"}, 1, "T", "TACGTT", "AC"},
    {"LeftFirstInTableOrderWins", SEARCH_LEFT, "ACG", {"TAC", "GACG"}, 1, "T", "TAC", "ACG"},
    {"LeftOneLetterRowNeverMatches", SEARCH_LEFT, "ACGT", {"A", "CA"}, 1, "C", "CA", "ACGT"},
    {"LeftEmptyProbeMatchesNothing", SEARCH_LEFT, "", {"AA", "CA", "ACGT"}, -1, "", "", ""},
    {"LeftEmptyTable", SEARCH_LEFT, "ACGT", {}, -1, "", "", "ACGT"},
    // Full cells: every one of the 15 pairs is compared, none beyond.
    {"LeftFullProbeFullRow", SEARCH_LEFT, FULL, {"G" + FULL.substr(0, 15)}, 1, "G", "G" + FULL.substr(0, 15), FULL},
    {"LeftFullRowDiffersAtLastPair", SEARCH_LEFT, FULL, {"G" + FULL.substr(0, 14) + "A"}, -1, "", "", FULL},

    // Right search: the probe is left trimmed by its first letter.
    {"RightLongestExtensionToEnd", SEARCH_RIGHT, "TACG", {"ACGTT", "ACGTTGA"}, 1, "TTGA", "ACGTTGA", "ACG"},
    {"RightEqualRowStopsSearch", SEARCH_RIGHT, "TACG", {"ACGTT", "ACG", "ACGTTGA"}, 1, "TT", "CG", "ACG"},
    {"RightEqualRowFirstNoExtension", SEARCH_RIGHT, "TACG", {"ACG", "ACGTTGA"}, 1, "", "CG", "ACG"},
    {"RightTieGoesToEarlierRow", SEARCH_RIGHT, "TACG", {"ACGAA", "ACGTT"}, 1, "AA", "ACGAA", "ACG"},
    {"RightLongerReplacesShorter", SEARCH_RIGHT, "TACG", {"ACGT", "ACGAA", "ACGTT"}, 1, "AA", "ACGAA", "ACG"},
    {"RightNoRowStartsWithProbe", SEARCH_RIGHT, "TACG", {"CGTA", "AC", "ACCT", "TACGT"}, -1, "", "", "ACG"},
    {"RightEmptyTable", SEARCH_RIGHT, "TACG", {}, -1, "", "", "ACG"},
    {"RightFullProbeFullRow", SEARCH_RIGHT, FULL, {FULL.substr(1) + "G"}, 1, "G", FULL.substr(1) + "G", FULL.substr(1)},
    {"RightFullProbeEqualRow", SEARCH_RIGHT, FULL, {FULL.substr(1)}, 1, "", FULL.substr(2), FULL.substr(1)},
    {"RightEmptyTrimmedProbeTakesFirstLongestRow", SEARCH_RIGHT, "T", {"CG", "ACGT", "TTGA", "A"}, 1, "ACGT", "ACGT",
     ""},
    {"RightEmptyProbe", SEARCH_RIGHT, "", {"CG", "ACG"}, 1, "ACG", "ACG", ""},
    {"RightFullRowExtensionReadsToSixteenth", SEARCH_RIGHT, "GA", {"A" + FULL.substr(1)}, 1, FULL.substr(1),
     "A" + FULL.substr(1), "A"},

    // Any other mode finds nothing and leaves the probe as it was.
    {"OtherMode", 2, "TACG", {"ACGTT", "CACGT"}, 0, "", "", "TACG"},
    {"NegativeMode", -1, "TACG", {"ACGTT", "CACGT"}, 0, "", "", "TACG"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SearchTest, ::testing::ValuesIn(SEARCH_CASES),
                         [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

// With every one of the 20000 rows used and none stopping the search, it ends
// after the last row with result 0 and never reads beyond the table.
TEST(SearchFullTable, LeftWithoutMatchReturnsZero)
{
    std::vector<std::string> rows(JOINED_ROWS, "TTTT");
    auto table = make_table(rows);
    Cell probe("ACG"), match, extension;
    EXPECT_EQ(search_overlap(table.get(), SEARCH_LEFT, probe.c, match.c, extension.c), 0);
    EXPECT_EQ(raw(match.c), padded(""));
    EXPECT_EQ(raw(extension.c), padded(""));
}

TEST(SearchFullTable, LeftMatchInLastRow)
{
    std::vector<std::string> rows(JOINED_ROWS, "TTTT");
    rows.back() = "GACG";
    auto table = make_table(rows);
    Cell probe("ACG"), match, extension;
    EXPECT_EQ(search_overlap(table.get(), SEARCH_LEFT, probe.c, match.c, extension.c), 1);
    EXPECT_EQ(raw(match.c), padded("GACG"));
    EXPECT_EQ(raw(extension.c), padded("G"));
}

TEST(SearchFullTable, RightKeepsOutputsAndReturnsZero)
{
    std::vector<std::string> rows(JOINED_ROWS, "TTTT");
    rows[3] = "ACGTT";
    rows.back() = "ACGTTT";
    auto table = make_table(rows);
    Cell probe("TACG"), match, extension;
    EXPECT_EQ(search_overlap(table.get(), SEARCH_RIGHT, probe.c, match.c, extension.c), 0);
    EXPECT_EQ(raw(extension.c), padded("TTT"));
    EXPECT_EQ(raw(match.c), padded("ACGTTT"));
}

TEST(SearchFullTable, RightWithoutAnyRowReturnsZero)
{
    std::vector<std::string> rows(JOINED_ROWS, "TTTT");
    auto table = make_table(rows);
    Cell probe("TACG"), match, extension;
    EXPECT_EQ(search_overlap(table.get(), SEARCH_RIGHT, probe.c, match.c, extension.c), 0);
    EXPECT_EQ(raw(extension.c), padded(""));
    EXPECT_EQ(raw(match.c), padded(""));
}

struct TrimCase {
    const char *name;
    int (*trim)(char *);
    std::string before;
    std::string after;
};

void PrintTo(const TrimCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesOneLetter)
{
    const TrimCase &c = GetParam();
    // Bytes after the cell must stay untouched, a full cell has no end mark.
    char area[ROW_WIDTH + 4];
    std::memset(area, '#', sizeof area);
    std::memcpy(area, Cell(c.before).c, ROW_WIDTH);
    EXPECT_EQ(c.trim(area), 0);
    EXPECT_EQ(raw(area), padded(c.after));
    EXPECT_EQ(std::string(area + ROW_WIDTH, 4), "####");
}

const TrimCase TRIM_CASES[] = {
    {"LastOfFour", drop_last, "ACGT", "ACG"},
    {"LastOfOne", drop_last, "A", ""},
    {"LastOfEmpty", drop_last, "", ""},
    {"LastOfFull", drop_last, FULL, FULL.substr(0, 15)},
    {"FirstOfFour", drop_first, "ACGT", "CGT"},
    {"FirstOfOne", drop_first, "A", ""},
    {"FirstOfEmpty", drop_first, "", ""},
    {"FirstOfFull", drop_first, FULL, FULL.substr(1)},
};

INSTANTIATE_TEST_SUITE_P(Cases, TrimTest, ::testing::ValuesIn(TRIM_CASES),
                         [](const ::testing::TestParamInfo<TrimCase> &info) { return std::string(info.param.name); });

}  // namespace
