// One sequencing run on small joined tables, and the compatibility score.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
#include "compatibility.h"
#include "random.h"
#include "oligo_fixtures.h"
#include "oligo.h"
#include "overlap_index.h"
#include "sequencing.h"

namespace {

struct Table {
    std::unique_ptr<OligoRow[]> rows;
    int n;
    explicit Table(const std::vector<std::string> &oligos) : rows(make_table(oligos)), n(static_cast<int>(oligos.size())) {}
};

class SequenceOnce : public ::testing::Test {
protected:
    char out[CHAIN_CAPACITY + 1];
    void SetUp() override { std::memset(out, 0, sizeof out); }
    void TearDown() override { clock_fix(-1); }
};

TEST_F(SequenceOnce, RedrawsUntilTheOnlyRowThatWalksLeft)
{
    // ACGT walks left through TACG; TACG has no row before it. Whatever the
    // first draw, the run ends on ACGT: T, then the seed, no right part.
    Table table({"TACG", "ACGT"});
    for (std::time_t t = 1000; t < 1040; ++t) {
        clock_fix(t);
        for (int repetition : {0, 3}) {
            std::memset(out, 0, sizeof out);
            ASSERT_EQ(sequence_once(repetition, table.n, table.rows.get(), out), 0) << t;
            ASSERT_STREQ(out, "TACGT") << t;
        }
    }
}

TEST_F(SequenceOnce, FirstDrawIsTheSeedWhenItWalksLeft)
{
    // GAAC walks left to GC and CGAA to G, then right to C; TTTT finds
    // itself on both sides and fills the chain; GCGA cannot be walked left,
    // so its draws are retried and left out here. The chain shows which row
    // was drawn: the one at rand() % n after seeding with time + repetition.
    Table table({"GAAC", "TTTT", "CGAA", "GCGA"});
    const std::string loop(CHAIN_CAPACITY, 'T');
    const char *expected[] = {"GCGAAC", loop.c_str(), "GCGAAC", nullptr};
    int seen = 0;
    for (std::time_t t = 5000; t < 5060; ++t) {
        clock_fix(t);
        random_seed(static_cast<unsigned>(t + 2));
        int r = random_next() % table.n;
        if (expected[r] == nullptr)
            continue;
        ASSERT_EQ(sequence_once(2, table.n, table.rows.get(), out), 0);
        EXPECT_STREQ(out, expected[r]) << "time " << t << " row " << r;
        std::memset(out, 0, sizeof out);
        ++seen;
    }
    EXPECT_GT(seen, 20);
}

TEST_F(SequenceOnce, GivesUpOnlyWhenNoRowWalksLeft)
{
    clock_fix(77);
    Table none({"ACGT", "TTTA"});
    EXPECT_EQ(sequence_once(0, none.n, none.rows.get(), out), -1);
    EXPECT_EQ(out[0], '\0');
    Table single({"ACGT"});
    EXPECT_EQ(sequence_once(0, single.n, single.rows.get(), out), -1);
    EXPECT_EQ(sequence_once(0, 0, single.rows.get(), out), -1);
}

// Through the index and walk states kept from call to call, every run must
// give the scan's result and chain: seeds redrawn until one walks left, a
// right walk that fills the chain by itself, and tables no row of which
// walks left.
TEST_F(SequenceOnce, WalkStatesGiveTheScansRuns)
{
    const std::vector<std::vector<std::string>> tables = {
        {"TACG", "ACGT"}, {"GAAC", "TTTT", "CGAA", "GCGA"}, {"ACGT", "TTTA"}, {"ACGT"}, {"AC", "CA", "ACA"}, {"GTTT", "TTTT"}};
    std::unique_ptr<OverlapIndex> index(new OverlapIndex());
    std::unique_ptr<WalkStates> states(new WalkStates());
    char by_scan[CHAIN_CAPACITY + 1];
    for (const auto &rows : tables) {
        Table table(rows);
        ASSERT_EQ(build_overlap_index(table.rows.get(), index.get()), table.n);
        for (std::time_t t = 3000; t < 3020; ++t) {
            clock_fix(t);
            for (int repetition : {0, 1, 5}) {
                std::memset(by_scan, 0, sizeof by_scan);
                std::memset(out, 0, sizeof out);
                int scanned = sequence_once(repetition, table.n, table.rows.get(), by_scan);
                ASSERT_EQ(sequence_once(repetition, table.n, table.rows.get(), out, index.get(), states.get()),
                          scanned);
                ASSERT_EQ(std::memcmp(out, by_scan, sizeof out), 0) << rows[0] << " at " << t;
            }
        }
    }
}

TEST(Compatibility, ComparesPositionsAsTheyStand)
{
    const struct {
        const char *name;
        std::string chain, sequenced;
        float expected;
    } cases[] = {
        {"equal", "ACGTACGT", "ACGTACGT", 100.0f},
        {"nothing in common", "AAAA", "CCCC", 0.0f},
        {"shifted by one is not aligned", "ACGTACGT", "CGTACGTA", 0.0f},
        {"shorter sequenced chain", std::string(100, 'A'), std::string(50, 'A'), 50.0f},
        {"a third", "ACG", "AGT", static_cast<float>(1.0 / 3 * 100.0)},
    };
    for (const auto &c : cases) {
        char chain[CHAIN_CAPACITY] = {}, sequenced[CHAIN_CAPACITY] = {};
        std::memcpy(chain, c.chain.data(), c.chain.size());
        std::memcpy(sequenced, c.sequenced.data(), c.sequenced.size());
        EXPECT_EQ(compatibility(static_cast<int>(c.chain.size()), chain, sequenced), c.expected) << c.name;
    }
    char full[CHAIN_CAPACITY];
    std::memset(full, 'G', sizeof full);
    EXPECT_EQ(compatibility(CHAIN_CAPACITY, full, full), 100.0f);
}

// Positions are counted a block at a time: every length around a block's
// edge, and the full buffer, must count each position once, the last partial
// block included. Mismatches sit at block edges and on every third position.
TEST(Compatibility, CountsEveryPositionOnceWhateverTheLength)
{
    char chain[CHAIN_CAPACITY], sequenced[CHAIN_CAPACITY];
    for (int i = 0; i < CHAIN_CAPACITY; ++i) {
        chain[i] = NUCLEOTIDES[i % 4];
        bool differs = i % 3 == 0 || i % 32 == 31 || i % 32 == 0 || i == CHAIN_CAPACITY - 1;
        sequenced[i] = differs ? NUCLEOTIDES[(i + 1) % 4] : chain[i];
    }
    for (int length : {1, 2, 31, 32, 33, 63, 64, 65, 95, 1000, 4967, 4999, 5000}) {
        int matches = 0;
        for (int i = 0; i < length; ++i)
            matches += chain[i] == sequenced[i];
        float expected = static_cast<float>(static_cast<double>(matches) / length * 100.0);
        EXPECT_EQ(compatibility(length, chain, sequenced), expected) << "length " << length;
    }
    EXPECT_EQ(compatibility(0, chain, sequenced), 0.0f);
}

}  // namespace
