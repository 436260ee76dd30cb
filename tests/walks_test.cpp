// Extension walks through the joined table and the assembly of their letters.
#include "walks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "oligo_fixtures.h"
#include "overlap_index.h"

namespace {

// Every walk is run three ways: by scanning the table, through the index,
// and following walk states over the index.
enum Way { BY_SCAN, BY_INDEX, BY_STATES };

class Walks : public ::testing::TestWithParam<Way> {
protected:
    std::unique_ptr<OverlapIndex> index{new OverlapIndex()};
    std::unique_ptr<WalkStates> states{new WalkStates()};

    const OverlapIndex *index_for(const OligoRow *table)
    {
        if (GetParam() == BY_SCAN)
            return nullptr;
        EXPECT_NE(build_overlap_index(table, index.get()), -1);
        return index.get();
    }
    WalkStates *states_for() { return GetParam() == BY_STATES ? states.get() : nullptr; }
    int left(const char *seed, const OligoRow *table, char *buffer)
    {
        return walk_left(0, seed, table, buffer, index_for(table), states_for());
    }
    int right(const char *seed, const OligoRow *table, char *buffer)
    {
        return walk_right(0, seed, table, buffer, index_for(table), states_for());
    }
};

std::string way_name(const ::testing::TestParamInfo<Way> &info)
{
    const char *names[] = {"Scan", "Index", "States"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Ways, Walks, ::testing::Values(BY_SCAN, BY_INDEX, BY_STATES), way_name);

TEST_P(Walks, LeftAndRightFromSeedThenAssemble)
{
    auto table = make_table({"CGTA", "ACGT", "TACG"});
    Cell seed("ACGT");
    GuardedBuffer left_walk, right_walk;
    GuardedBuffer out(EMPTY_MARK);

    EXPECT_EQ(left(seed.c, table.get(), left_walk.data()), -1);
    EXPECT_EQ(left_walk.text(), "T");
    EXPECT_TRUE(left_walk.empty_after(1));

    EXPECT_EQ(right(seed.c, table.get(), right_walk.data()), -1);
    EXPECT_EQ(right_walk.text(), "A");
    EXPECT_TRUE(right_walk.empty_after(1));

    EXPECT_EQ(std::string(seed.c, ROW_WIDTH), std::string("ACGT") + std::string(12, EMPTY_MARK));
    EXPECT_EQ(assemble(seed.c, left_walk.data(), right_walk.data(), out.data()), 0);
    EXPECT_EQ(out.text(), "TACGTA");
    EXPECT_TRUE(out.empty_after(6));
}

TEST_P(Walks, LeftWithoutContinuationLeavesBufferEmpty)
{
    auto table = make_table({"CGTA", "TTTT"});
    Cell seed("ACGT");
    GuardedBuffer buffer;
    EXPECT_EQ(left(seed.c, table.get(), buffer.data()), -1);
    EXPECT_TRUE(buffer.empty_after(0));
    EXPECT_TRUE(buffer.guard_intact());
}

// An equal row ends a right search with the extension that earlier rows gave;
// the walk appends it and goes on from the equal row less its first letter.
TEST_P(Walks, RightGoesOnFromEqualRow)
{
    auto table = make_table({"ACGTT", "ACG", "GAT"});
    Cell seed("TACG");
    GuardedBuffer buffer;
    EXPECT_EQ(right(seed.c, table.get(), buffer.data()), -1);
    EXPECT_EQ(buffer.text(), "TTAT");
    EXPECT_TRUE(buffer.empty_after(4));
}

// A one-letter row equal to the trimmed probe leaves nothing to go on from:
// the walk ends there, and the extension an earlier row offered is not kept.
TEST_P(Walks, RightEndsAtAnEqualRowOfOneLetter)
{
    auto table = make_table({"AT", "A", "TA"});
    Cell seed("CA");
    GuardedBuffer buffer;
    EXPECT_EQ(right(seed.c, table.get(), buffer.data()), -1);
    EXPECT_TRUE(buffer.empty_after(0));
}

// Two rows that continue each other to the left: the walk never ends by
// itself, so it stops at its 5000th step with the buffer exactly full.
TEST_P(Walks, EndlessLeftWalkFillsBufferExactly)
{
    auto table = make_table({"AC", "CA"});
    Cell seed("AC");
    GuardedBuffer buffer;
    EXPECT_EQ(left(seed.c, table.get(), buffer.data()), 0);
    std::string expected;
    for (int i = 0; i < CHAIN_CAPACITY; ++i)
        expected += i % 2 == 0 ? 'C' : 'A';
    EXPECT_EQ(buffer.text(), expected);
    EXPECT_TRUE(buffer.guard_intact());
}

// The 16-letter windows of a random chain, in order: from the last one, the
// left walk finds the window one letter earlier at each step, so it makes as
// many steps as there are earlier windows. Lengths around the 16 steps a
// left state keeps and around the walk's 5000 steps.
TEST_P(Walks, LeftWalkTakesEachStepUpToItsLast)
{
    std::mt19937 rng(4242u);
    std::string chain;
    for (int i = 0; i < 5001 + ROW_WIDTH; ++i)
        chain += NUCLEOTIDES[rng() % 4];
    for (int steps : {1, 15, 16, 17, 33, 4983, 4984, 4985, 4999, 5000, 5001}) {
        if (GetParam() == BY_SCAN && steps > 100 && steps != 5000)
            continue;  // a scanned walk that long takes a tenth of a second
        std::vector<std::string> rows;
        for (int start = 0; start <= steps; ++start)
            rows.push_back(chain.substr(start, ROW_WIDTH));
        auto table = make_table(rows);
        Cell seed(rows.back());
        GuardedBuffer buffer;
        EXPECT_EQ(left(seed.c, table.get(), buffer.data()), steps < CHAIN_CAPACITY ? -1 : 0) << steps;
        int letters = steps < CHAIN_CAPACITY ? steps : CHAIN_CAPACITY;
        std::string expected(chain.rbegin() + (chain.size() - steps), chain.rbegin() + (chain.size() - steps) + letters);
        EXPECT_EQ(buffer.text(), expected) << steps;
        EXPECT_TRUE(buffer.guard_intact());
    }
}

// Rows of A of lengths 16, 15, 13, ..., 3: from 16 A each right search stops
// at an equal row two letters shorter, until the empty probe takes the 16 A
// row whole again. That cycle offers 64 letters per 8 steps, far more than the
// buffer holds over 5000 steps; the extra letters are dropped and the walk
// still makes all its steps.
TEST_P(Walks, RightWalkOfferingMoreThanBufferIsCapped)
{
    std::vector<std::string> rows;
    for (int n : {16, 15, 13, 11, 9, 7, 5, 3})
        rows.push_back(std::string(n, 'A'));
    auto table = make_table(rows);
    Cell seed(std::string(16, 'A'));
    GuardedBuffer buffer;
    EXPECT_EQ(right(seed.c, table.get(), buffer.data()), 0);
    EXPECT_EQ(buffer.text(), std::string(CHAIN_CAPACITY, 'A'));
    EXPECT_TRUE(buffer.guard_intact());
}

// A walk asked for its first letters only gives the full walk's letters as
// far as it goes, and at least as many as were asked for when it has them.
TEST_P(Walks, RightWalkForItsFirstLettersIsAPrefixOfTheWholeWalk)
{
    // Rows cut from a periodic chain: every right step adds a letter, and
    // the walk never ends by itself.
    std::string chain;
    for (int i = 0; i < 4; ++i)
        chain += "ACCGTTGACT";
    std::vector<std::string> rows;
    for (int start = 0; start < 10; ++start)
        rows.push_back(chain.substr(start, 12));
    auto table = make_table(rows);
    Cell seed(rows[3]);
    GuardedBuffer whole;
    EXPECT_EQ(right(seed.c, table.get(), whole.data()), 0);
    const std::string all = whole.text();
    ASSERT_EQ(all.size(), static_cast<size_t>(CHAIN_CAPACITY));
    for (int wanted : {-3, 0, 1, 2, 17, 4990, 5000}) {
        GuardedBuffer part;
        int letters = walk_right_letters(wanted, seed.c, table.get(), part.data(), index_for(table.get()),
                                         states_for());
        std::string got = part.text();
        EXPECT_EQ(letters, static_cast<int>(got.size())) << wanted;
        EXPECT_EQ(got, all.substr(0, got.size())) << wanted;
        EXPECT_GE(letters, wanted < 0 ? 0 : wanted) << wanted;
        EXPECT_TRUE(part.empty_after(got.size()));
        EXPECT_TRUE(part.guard_intact());
    }
}

struct AppendCase {
    const char *name;
    int position;
    std::string cell;
    int result;
    std::string written;  // the letters expected from `position` on
};

void PrintTo(const AppendCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppendTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendTest, CopiesLettersWithinBuffer)
{
    const AppendCase &c = GetParam();
    GuardedBuffer buffer(EMPTY_MARK);
    Cell cell(c.cell);
    EXPECT_EQ(append_oligo(c.position, cell.c, buffer.data()), c.result);
    std::string expected(CHAIN_CAPACITY, EMPTY_MARK);
    if (c.position >= 0 && c.position <= CHAIN_CAPACITY)
        expected.replace(c.position, c.written.size(), c.written);
    EXPECT_EQ(std::string(buffer.data(), CHAIN_CAPACITY), expected);
    EXPECT_TRUE(buffer.guard_intact());
}

const AppendCase APPEND_CASES[] = {
    {"ThreeLettersAtSeven", 7, "ACG", 10, "ACG"},
    {"EmptyCell", 7, "", 7, ""},
    {"FullCell", 0, "ACGTACGTACGTACGT", 16, "ACGTACGTACGTACGT"},
    {"LastLettersDropped", 4998, "ACG", 5000, "AC"},
    {"FullBufferTakesNothing", 5000, "ACG", 5000, ""},
    {"NegativePositionRefused", -1, "ACG", -1, ""},
    {"PositionPastBufferRefused", 5001, "ACG", -1, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppendTest, ::testing::ValuesIn(APPEND_CASES),
                         [](const ::testing::TestParamInfo<AppendCase> &info) { return std::string(info.param.name); });

std::string pattern(int n, int shift = 0)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += NUCLEOTIDES[(i + shift) % 4];
    return s;
}

struct AssembleCase {
    const char *name;
    std::string left;   // nearest the seed first; 5000 letters leave no empty mark
    std::string seed;   // 16 letters leave no empty mark
    std::string right;
    std::string out;
};

void PrintTo(const AssembleCase &c, std::ostream *os)
{
    *os << c.name;
}

class AssembleTest : public ::testing::TestWithParam<AssembleCase> {};

TEST_P(AssembleTest, JoinsReversedLeftSeedAndRight)
{
    const AssembleCase &c = GetParam();
    // Letters sit right after each full cell or buffer: reading past one
    // would pull them into the chain.
    GuardedBuffer left(EMPTY_MARK), right(EMPTY_MARK), out(EMPTY_MARK);
    std::memcpy(left.data(), c.left.data(), c.left.size());
    std::memcpy(right.data(), c.right.data(), c.right.size());
    std::memset(left.data() + CHAIN_CAPACITY, 'G', GuardedBuffer::GUARD);
    std::memset(right.data() + CHAIN_CAPACITY, 'G', GuardedBuffer::GUARD);
    char seed[ROW_WIDTH + 1];
    std::memcpy(seed, Cell(c.seed).c, ROW_WIDTH);
    seed[ROW_WIDTH] = 'G';

    EXPECT_EQ(assemble(seed, left.data(), right.data(), out.data()), 0);
    std::string expected = c.out;
    expected.resize(CHAIN_CAPACITY, EMPTY_MARK);
    EXPECT_EQ(std::string(out.data(), CHAIN_CAPACITY), expected);
    EXPECT_TRUE(out.guard_intact());
}

std::string reversed(std::string s)
{
    return std::string(s.rbegin(), s.rend());
}

const std::string SEED16 = "TTGGCCAATTGGCCAA";

const AssembleCase ASSEMBLE_CASES[] = {
    {"SmallWalks", "TC", "GGA", "AT", "CTGGAAT"},
    {"FullSeedCopiedWhole", "CA", SEED16, "TT", "AC" + SEED16 + "TT"},
    {"SeedAlone", "", "ACG", "", "ACG"},
    {"FullLeftBufferFillsOutput", pattern(5000), SEED16, "ACGT", reversed(pattern(5000))},
    {"SeedCutAtCapacity", pattern(4990), SEED16, "ACGT", reversed(pattern(4990)) + SEED16.substr(0, 10)},
    {"RightCutAtCapacity", "", "CC", pattern(5000, 1), "CC" + pattern(4998, 1)},
    {"FullRightBufferAlone", "", "", pattern(5000, 2), pattern(5000, 2)},
};

INSTANTIATE_TEST_SUITE_P(Cases, AssembleTest, ::testing::ValuesIn(ASSEMBLE_CASES),
                         [](const ::testing::TestParamInfo<AssembleCase> &info) { return std::string(info.param.name); });

}  // namespace
