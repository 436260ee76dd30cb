// Overlap searches over the joined table and the trimming of oligo cells.
#include "overlap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oligo_fixtures.h"
#include "overlap_index.h"
#include "walks.h"

namespace {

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

// The walk states keep the searches' answers: a walk's first step through
// them adds what the search finds. A right walk searches with its seed as it
// is; a left walk drops its seed's last letter first, so a letter is added
// to the probe to make the seed (a 16-letter probe has no room for it).
void expect_first_walk_step(const SearchCase &c, const OligoRow *table, const OverlapIndex *index)
{
    bool left = c.mode == SEARCH_LEFT;
    if ((left && c.probe.size() == ROW_WIDTH) || (!left && c.mode != SEARCH_RIGHT))
        return;
    SCOPED_TRACE("walk states");
    std::unique_ptr<WalkStates> states(new WalkStates());
    Cell seed(left ? c.probe + "T" : c.probe);
    GuardedBuffer buffer;
    int result = left ? walk_left(0, seed.c, table, buffer.data(), index, states.get())
                      : walk_right(0, seed.c, table, buffer.data(), index, states.get());
    // A search that leaves no next probe ends the walk before it adds a letter.
    if (left ? c.extension.empty() : c.match.empty()) {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(buffer.text(), "");
    } else {
        EXPECT_EQ(buffer.text().substr(0, c.extension.size()), c.extension);
    }
}

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

// The scan, the index and the walk states give the expected cells.
TEST_P(SearchTest, FindsRowAndExtension)
{
    const SearchCase &c = GetParam();
    auto table = make_table(c.rows);
    std::unique_ptr<OverlapIndex> index(new OverlapIndex());
    ASSERT_EQ(build_overlap_index(table.get(), index.get()), static_cast<int>(c.rows.size()));
    for (const OverlapIndex *used : {static_cast<const OverlapIndex *>(nullptr),
                                     static_cast<const OverlapIndex *>(index.get())}) {
        SCOPED_TRACE(used ? "index" : "scan");
        Cell probe(c.probe);
        // Outputs start dirty: the search must empty them itself.
        Cell match("XXXXXXXXXXXXXXXX");
        Cell extension("XXXXXXXXXXXXXXXX");
        EXPECT_EQ(find_overlap(table.get(), used, c.mode, probe.c, match.c, extension.c), c.result);
        EXPECT_EQ(raw(extension.c), padded(c.extension));
        EXPECT_EQ(raw(match.c), padded(c.match));
        EXPECT_EQ(raw(probe.c), padded(c.probe_after));
    }
    expect_first_walk_step(c, table.get(), index.get());
}

const std::string FIFTEEN = "ACGTTGCAACGTTGC";

const SearchCase SEARCH_CASES[] = {
    // Left search: the probe is used as given.
    {"LeftSkipsFailingRowTakesOverlap", SEARCH_LEFT, "ACGT", {"TTTT", "CACGT"}, 1, "C", "CACGT", "ACGT"},
    {"LeftShorterRowOverlaps", SEARCH_LEFT, "ACGT", {"GAC"}, 1, "G", "GAC", "ACGT"},
    {"LeftThirdPairDiffers", SEARCH_LEFT, "ACGT", {"GACC"}, -1, "", "", "ACGT"},
    {"LeftShorterRowAfterOneThatDiffers", SEARCH_LEFT, "ACGT", {"GACC", "GAC"}, 1, "G", "GAC", "ACGT"},
    {"LeftLongerRowOverlaps", SEARCH_LEFT, "AC", {"TACGTT"}, 1, "T", "TACGTT", "AC"},
    {"LeftLongerRowBeforeShorterOne", SEARCH_LEFT, "ACGT", {"TACGTAA", "GAC"}, 1, "T", "TACGTAA", "ACGT"},
    {"LeftFirstInTableOrderWins", SEARCH_LEFT, "ACG", {"TAC", "GACG"}, 1, "T", "TAC", "ACG"},
    {"LeftOneLetterRowNeverMatches", SEARCH_LEFT, "ACGT", {"A", "CA"}, 1, "C", "CA", "ACGT"},
    {"LeftOnlyOneLetterRows", SEARCH_LEFT, "A", {"A", "C"}, -1, "", "", "A"},
    {"LeftEmptyProbeMatchesNothing", SEARCH_LEFT, "", {"AA", "CA", "ACGT"}, -1, "", "", ""},
    {"LeftEmptyTable", SEARCH_LEFT, "ACGT", {}, -1, "", "", "ACGT"},
    {"LeftForeignByteEndsAgreement", SEARCH_LEFT, "ACxT", {"GACGT", "TAC"}, 1, "T", "TAC", "ACxT"},
    // Full cells: every one of the 15 pairs is compared, none beyond.
    {"LeftFullProbeFullRow", SEARCH_LEFT, FULL, {"G" + FULL.substr(0, 15)}, 1, "G", "G" + FULL.substr(0, 15), FULL},
    {"LeftFullRowDiffersAtLastPair", SEARCH_LEFT, FULL, {"G" + FULL.substr(0, 14) + "A"}, -1, "", "", FULL},
    {"LeftOnlyFirstFifteenOfProbeCount", SEARCH_LEFT, FIFTEEN + "T", {"G" + FIFTEEN}, 1, "G", "G" + FIFTEEN,
     FIFTEEN + "T"},

    // Right search: the probe is left trimmed by its first letter.
    {"RightLongestExtensionToEnd", SEARCH_RIGHT, "TACG", {"ACGTT", "ACGTTGA"}, 1, "TTGA", "ACGTTGA", "ACG"},
    {"RightLongestExtensionAmongOthers", SEARCH_RIGHT, "TACG", {"ACGTT", "ACGTTGA", "TTT"}, 1, "TTGA", "ACGTTGA",
     "ACG"},
    {"RightEqualRowStopsSearch", SEARCH_RIGHT, "TACG", {"ACGTT", "ACG", "ACGTTGA"}, 1, "TT", "CG", "ACG"},
    {"RightEqualRowHidesLaterLongerRow", SEARCH_RIGHT, "TACG", {"ACGA", "ACG", "ACGTTTT"}, 1, "A", "CG", "ACG"},
    {"RightEqualRowFirstNoExtension", SEARCH_RIGHT, "TACG", {"ACG", "ACGTTGA"}, 1, "", "CG", "ACG"},
    {"RightTieGoesToEarlierRow", SEARCH_RIGHT, "TACG", {"ACGAA", "ACGTT"}, 1, "AA", "ACGAA", "ACG"},
    {"RightLongerReplacesShorter", SEARCH_RIGHT, "TACG", {"ACGT", "ACGAA", "ACGTT"}, 1, "AA", "ACGAA", "ACG"},
    {"RightNoRowStartsWithProbe", SEARCH_RIGHT, "TACG", {"CGTA", "AC", "ACCT", "TACGT"}, -1, "", "", "ACG"},
    {"RightForeignByteInProbeMatchesNoRow", SEARCH_RIGHT, "TAxG", {"ACGT", "AC"}, -1, "", "", "AxG"},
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
// after the last row with result 0 and never reads beyond the table; the
// index answers alike.
struct FullTableCase {
    const char *name;
    int mode;
    const char *probe;
    std::vector<std::pair<int, std::string>> rows;  // rows other than TTTT
    int result;
    const char *match;
    const char *extension;
};

TEST(SearchFullTable, EndsAfterTheLastRowWithZero)
{
    const int last = JOINED_ROWS - 1;
    const FullTableCase cases[] = {
        {"left without a match", SEARCH_LEFT, "ACG", {}, 0, "", ""},
        {"left match in the last row", SEARCH_LEFT, "ACG", {{last, "GACG"}}, 1, "GACG", "G"},
        {"right keeps its outputs", SEARCH_RIGHT, "TACG", {{3, "ACGTT"}, {last, "ACGTTT"}}, 0, "ACGTTT", "TTT"},
        {"right without any row", SEARCH_RIGHT, "TACG", {}, 0, "", ""},
    };
    std::unique_ptr<OverlapIndex> index(new OverlapIndex());
    for (const FullTableCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(JOINED_ROWS, "TTTT");
        for (const auto &row : c.rows)
            rows[static_cast<size_t>(row.first)] = row.second;
        auto table = make_table(rows);
        ASSERT_EQ(build_overlap_index(table.get(), index.get()), JOINED_ROWS);
        for (const OverlapIndex *used : {static_cast<const OverlapIndex *>(nullptr),
                                         static_cast<const OverlapIndex *>(index.get())}) {
            SCOPED_TRACE(used ? "index" : "scan");
            Cell probe(c.probe), match, extension;
            EXPECT_EQ(find_overlap(table.get(), used, c.mode, probe.c, match.c, extension.c), c.result);
            EXPECT_EQ(raw(match.c), padded(c.match));
            EXPECT_EQ(raw(extension.c), padded(c.extension));
        }
    }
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
    GuardedCell cell(c.before);
    EXPECT_EQ(c.trim(cell.c), 0);
    EXPECT_EQ(raw(cell.c), padded(c.after));
    EXPECT_TRUE(cell.guard_intact());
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
