// Library builder: worked chains cut for 30 and 32 degrees, and the table's
// bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "library.h"
#include "oligo_fixtures.h"

namespace {

// A library table with one guard row after its 5000 rows, all junk so that
// both the clearing and any write past the end show.
struct GuardedTable : GuardedRows {
    GuardedTable() : GuardedRows(TABLE_ROWS, 1) {}
};

std::string repeat(const std::string &piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

struct LibraryCase {
    const char *name;
    std::string chain;
    int target;
    std::vector<std::string> rows;  // letters of each row, in start order
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LibraryCase &c, std::ostream *os)
{
    *os << c.name;
}

class LibraryCases : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryCases, CutsTheRowsInStartOrder)
{
    const LibraryCase &c = GetParam();
    char chain[CHAIN_CAPACITY] = {};
    std::memcpy(chain, c.chain.data(), c.chain.size());
    GuardedTable table;

    int count = build_library(c.target, static_cast<int>(c.chain.size()), chain, table.rows.get());

    ASSERT_EQ(count, static_cast<int>(c.rows.size()));
    for (int r = 0; r < count; ++r)
        EXPECT_EQ(table.row(r), padded(c.rows[r])) << "row " << r;
    // The table was cleared before cutting: junk left in it would read as rows.
    for (int r = count; r < TABLE_ROWS; ++r)
        ASSERT_EQ(table.row(r), padded("")) << "row " << r;
    EXPECT_EQ(table.row(TABLE_ROWS), std::string(ROW_WIDTH, 'X'));
}

const std::string A15(15, 'A');
const std::string A16(16, 'A');
const std::string ACGTAC = "ACGTACGTAC";
const std::string GTACGT = "GTACGTACGT";
const std::string CG10 = "CGTACGTACG";
const std::string GT11 = "GTACGTACGTA";
const std::string TA11 = "TACGTACGTAC";

INSTANTIATE_TEST_SUITE_P(
    WorkedChains, LibraryCases,
    ::testing::Values(
        // The run from start 2 reaches the end with 30 and is the last one.
        LibraryCase{"SeventeenA_30", std::string(17, 'A'), 30, {A15, A15, A15}},
        // Sixteen A fill the window without an empty mark; start 2 ends at 30.
        LibraryCase{"SeventeenA_32", std::string(17, 'A'), 32, {A16, A16}},
        LibraryCase{"GCGCGCGC_30", "GCGCGCGC", 30, {}},
        LibraryCase{"GCGCGCGC_32", "GCGCGCGC", 32, {"GCGCGCGC"}},
        LibraryCase{"ACGTx5_30", repeat("ACGT", 5), 30, {ACGTAC, GTACGT, ACGTAC, GTACGT, ACGTAC, GTACGT}},
        // The run from start 10 reaches the end with 30 and is dropped.
        LibraryCase{"ACGTx5_32", repeat("ACGT", 5), 32, {CG10, GT11, TA11, CG10, GT11, TA11, CG10}},
        LibraryCase{"FifteenA_32", A15, 32, {}},
        LibraryCase{"Empty_30", "", 30, {}},
        LibraryCase{"Empty_32", "", 32, {}}),
    [](const ::testing::TestParamInfo<LibraryCase> &info) { return std::string(info.param.name); });

TEST(Library, FullChainStaysInsideTable)
{
    // A full buffer of A gives a row from every start up to the one that
    // reaches the end: 5000 - 15 + 1 for 30 and 5000 - 16 + 1 for 32.
    char chain[CHAIN_CAPACITY];
    std::memset(chain, 'A', sizeof chain);
    GuardedTable table;
    EXPECT_EQ(build_library(30, CHAIN_CAPACITY, chain, table.rows.get()), 4986);
    EXPECT_EQ(table.row(4985), padded(A15));
    EXPECT_EQ(table.row(4986), padded(""));
    EXPECT_EQ(build_library(32, CHAIN_CAPACITY, chain, table.rows.get()), 4985);
    EXPECT_EQ(table.row(4984), A16);
    EXPECT_EQ(table.row(4985), padded(""));
    EXPECT_EQ(table.row(TABLE_ROWS), std::string(ROW_WIDTH, 'X'));
}

TEST(Library, ReadsNoFurtherThanLength)
{
    // Letters past the given length are not part of the chain.
    char chain[CHAIN_CAPACITY] = {};
    std::memcpy(chain, "GCGCGCGCAA", 10);
    GuardedTable table;
    EXPECT_EQ(build_library(30, 8, chain, table.rows.get()), 0);
    EXPECT_EQ(build_library(32, 8, chain, table.rows.get()), 1);
    EXPECT_EQ(table.row(0), padded("GCGCGCGC"));
}

}  // namespace
