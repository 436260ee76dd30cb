// The rebuild by graph on tables made from known chains: chains their rows
// fix, the same with positive errors, repeats, tiny and empty tables, calls
// from several threads, and the contigs it gives.
#include "graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "errors.h"
#include "library.h"
#include "random.h"
#include "oligo_fixtures.h"
#include "test_data.h"

namespace {

constexpr std::time_t TIME = 1700000000;

std::vector<std::string> sorted(std::vector<std::string> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// `count` random oligos of each temperature, as the error stage makes them
// at time t.
std::vector<std::string> random_errors(int count, std::time_t t)
{
    std::unique_ptr<OligoRow[]> table(new OligoRow[TABLE_ROWS]());
    std::vector<std::string> rows;
    clock_fix(t);
    for (int target : {TARGET_LOW, TARGET_HIGH}) {
        std::memset(table.get(), EMPTY_MARK, sizeof(OligoRow) * TABLE_ROWS);
        generate_errors(count, target, table.get());
        for (int r = 0; r < count; ++r)
            rows.emplace_back(table[r], static_cast<size_t>(oligo_length(table[r])));
    }
    clock_fix(-1);
    return rows;
}

// A joined table of 20000 rows: `first` rows, then `then`, the rest empty.
struct Table {
    std::unique_ptr<OligoRow[]> rows{new OligoRow[JOINED_ROWS]()};
    int count = 0;

    Table(const std::vector<std::string> &first, const std::vector<std::string> &then = {})
    {
        for (const auto *part : {&first, &then})
            for (const std::string &row : *part)
                std::memcpy(rows[count++], row.data(), std::min(row.size(), static_cast<size_t>(ROW_WIDTH)));
    }
};

std::string rebuild(const Table &table, int length, std::time_t t = TIME)
{
    return rebuild_by_graph(table.rows.get(), table.count, length, t);
}

// An error that runs into the chain: another letter before a stretch of the
// chain, as long as makes 30 C, so that the chain's letters follow it.
std::string error_running_into(const std::string &chain, size_t at)
{
    std::string error(1, chain[at - 1] == 'A' ? 'T' : 'A');
    for (size_t i = at; oligo_temp(std::string(error + std::string(ROW_WIDTH, '\0')).c_str()) < TARGET_LOW; ++i)
        error += chain[i];
    return error;
}

TEST(RebuildByGraph, ChainsTheirRowsFixAreRebuiltExactly)
{
    // One row, and nothing but the row, makes the shortest chain.
    for (std::string chain : {std::string("CCCCCCCA"), random_letters(40, 40), random_letters(200, 200),
                              random_letters(600, 600)}) {
        SCOPED_TRACE(chain);
        EXPECT_EQ(rebuild(Table(library_rows(chain)), static_cast<int>(chain.size())), chain);
    }
}

TEST(RebuildByGraph, PositiveErrorsAreLeftOut)
{
    std::string chain = random_letters(7, 600);
    std::vector<std::string> errors = random_errors(540, TIME);
    // Errors that run into the chain look like its first row from the left.
    // (One that runs in at the second letter is exactly as like it, so no
    // table could tell which of the two starts the chain.)
    for (size_t at : {2, 3, 30, 300})
        errors.insert(errors.begin(), error_running_into(chain, at));
    struct Case {
        const char *name;
        Table table;
    } cases[] = {
        {"no errors", Table(library_rows(chain))},
        {"errors first", Table(errors, library_rows(chain))},
        {"errors last", Table(library_rows(chain), errors)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rebuild(c.table, 600), chain);
    }
}

// The copies of a repeat near each other and far apart; both ways out of the
// first copy look alike for 16 letters, and only the way between the copies
// covers the chain.
TEST(RebuildByGraph, RepeatLongerThanAnOligoIsWalkedThroughBothCopies)
{
    std::string repeat = random_letters(11, 24);
    for (int between : {150, 700})
        for (unsigned seed : {12u, 15u, 18u}) {
            std::string chain = random_letters(seed, 150) + repeat + random_letters(seed + 1, between) + repeat +
                                random_letters(seed + 2, 150);
            for (int errors : {0, 300}) {
                SCOPED_TRACE(testing::Message() << between << " between, seed " << seed << ", errors " << errors);
                Table table(random_errors(errors, TIME), library_rows(chain));
                EXPECT_EQ(rebuild(table, static_cast<int>(chain.size())), chain);
            }
        }
}

// A chain that begins with a repeat's copy: its first rows grow left as
// well (from the copy further in), so no row looks like the chain's start,
// and the path must still start where the seed's walk stopped.
TEST(RebuildByGraph, ChainBeginningInsideARepeatIsRebuiltExactly)
{
    std::string repeat = random_letters(31, 24);
    for (unsigned seed : {32u, 35u, 38u}) {
        std::string chain = repeat + random_letters(seed, 120) + repeat + random_letters(seed + 1, 60);
        for (int errors : {0, 200}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", errors " << errors);
            Table table(random_errors(errors, TIME), library_rows(chain));
            EXPECT_EQ(rebuild(table, static_cast<int>(chain.size())), chain);
        }
    }
}

// Two repeats that interleave let their middles swap without changing a row:
// either order is a right answer, any other is not.
TEST(RebuildByGraph, InterleavedRepeatsGiveAChainWithTheSameRows)
{
    std::string r1 = random_letters(21, 20), r2 = random_letters(22, 20);
    std::string chain = random_letters(23, 100) + r1 + random_letters(24, 100) + r2 + random_letters(25, 100) + r1 +
                        random_letters(26, 100) + r2 + random_letters(27, 100);
    std::string rebuilt = rebuild(Table(random_errors(250, TIME), library_rows(chain)), static_cast<int>(chain.size()));
    EXPECT_EQ(rebuilt.size(), chain.size());
    EXPECT_EQ(sorted(library_rows(rebuilt)), sorted(library_rows(chain)));
}

// Where an error runs out of the chain at an end, with a letter before the
// chain's own in A, C, G, T order: the chain's first (last) letter closes a
// row of 30 and one of 32 there (TCACAGCGG and TCACAGCGGA; their mirror at
// the right end), the error's letter only the error's (CCACAGCGG, 32 C), and
// nothing fits past either. The chain uses a row more, so the table tells.
TEST(RebuildByGraph, ErrorLetterAtAChainEndLosesToTheChainsLetterOfMoreRows)
{
    std::string body = random_letters(81, 300);
    struct Case {
        const char *name;
        std::string chain, error;
    } cases[] = {
        {"first letter", "TCACAGCGGA" + body, "CCACAGCGG"},
        {"last letter", body + "AGGCGACACT", "GGCGACACC"},
    };
    for (const Case &c : cases)
        for (bool error_first : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (error_first ? ", error first" : ", error last"));
            std::vector<std::string> errors = random_errors(200, TIME);
            errors.insert(error_first ? errors.begin() : errors.end(), c.error);
            Table table = error_first ? Table(errors, library_rows(c.chain)) : Table(library_rows(c.chain), errors);
            EXPECT_EQ(rebuild(table, static_cast<int>(c.chain.size())), c.chain);
        }
}

// A run of eight C is a row of 32 C; with a second copy of it drawn as an
// error, a ninth C fits after the run, the path then follows the chain a
// letter behind and reaches the known length a letter before its end. That
// path leaves out the chain's last rows, the chain leaves the copy: the
// chain uses more of the table.
TEST(RebuildByGraph, SecondCopyOfAShortRowDoesNotPushTheChainsLastLettersOut)
{
    for (unsigned seed : {91u, 93u, 95u}) {
        SCOPED_TRACE(seed);
        std::string chain = random_letters(seed, 300) + "ACCCCCCCCG" + random_letters(seed + 1, 200);
        Table table(random_errors(150, TIME), library_rows(chain));
        std::memcpy(table.rows[table.count++], "CCCCCCCC", 8);
        EXPECT_EQ(rebuild(table, static_cast<int>(chain.size())), chain);
    }
}

// Whatever the table lacks, the result has the asked length, in letters.
TEST(RebuildByGraph, TinyEmptyAndForeignTablesGiveTheAskedLength)
{
    std::string chain = random_letters(31, 300);
    struct Case {
        const char *name;
        Table table;
        int length;
        size_t expected;
    } cases[] = {
        {"no rows", Table({}), 50, 50},
        {"only errors", Table(random_errors(20, TIME)), 120, 120},
        {"length shorter than any row", Table(library_rows(chain)), 5, 5},
        {"length beyond a chain buffer", Table(library_rows(chain)), CHAIN_CAPACITY + 7, CHAIN_CAPACITY},
        {"rows of other temperatures and letters", Table({"ACGTNACGTACG", "AAAA", "GGGGGGGGGG"}), 30, 30},
        {"no length", Table(library_rows(chain)), 0, 0},
        {"negative length", Table(library_rows(chain)), -3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string rebuilt = rebuild(c.table, c.length);
        EXPECT_EQ(rebuilt.size(), c.expected);
        EXPECT_EQ(rebuilt.find_first_not_of("ACGT"), std::string::npos);
    }
}

// Rows are read whole at once: sixteen-letter rows with no empty mark, and
// whatever a cell holds past its mark, must read as letter by letter.
TEST(RebuildByGraph, RowsOfFullWidthAndCellsWithBytesPastTheirEndReadAsTheirLetters)
{
    // Sixteen A and T make a 32 C row of the full cell width.
    std::string chain = random_letters(51, 150) + "ATTATAATTTAATATA" + random_letters(52, 150);
    std::vector<std::string> rows = library_rows(chain);
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string &r) { return r.size() == 16; }));
    Table table(rows);
    for (int r = 0; r < table.count; ++r)
        for (int i = oligo_length(table.rows[r]) + 1; i < ROW_WIDTH; ++i)
            table.rows[r][i] = "GCTA"[(r + i) % 4];
    EXPECT_EQ(rebuild(table, static_cast<int>(chain.size())), chain);
}

// A row with any character but A, C, G, T is no row of a chain: with one of
// the chain's rows spoilt so, the chain is no longer rebuilt, whichever
// character spoils it, also one whose bits look like a letter's.
TEST(RebuildByGraph, RowWithAForeignCharacterIsLeftOut)
{
    std::string chain = random_letters(61, 200);
    std::vector<std::string> rows = library_rows(chain);
    ASSERT_EQ(rebuild(Table(rows), 200), chain);
    for (char foreign : {'a', 'c', 'g', 't', 'N', 'E', 'U', '\x01', '\xC3'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(foreign)));
        std::vector<std::string> spoilt = rows;
        spoilt[rows.size() / 2][3] = foreign;
        EXPECT_NE(rebuild(Table(spoilt), 200), chain);
    }
}

TEST(RebuildByGraph, RowsCountEndsTheTableBeforeItsEmptyRow)
{
    std::string chain = random_letters(41, 200);
    Table table(library_rows(chain));
    // Only the first row: the rest of the chain is not there to rebuild.
    EXPECT_NE(rebuild_by_graph(table.rows.get(), 1, 200, TIME), chain);
    EXPECT_EQ(rebuild_by_graph(table.rows.get(), table.count, 200, TIME), chain);
}

// The letters filled in for a piece the table lacks come from the seed time
// alone, not from whatever the generator was doing before the call.
TEST(RebuildByGraph, SameTableAndTimeGiveTheSameChain)
{
    std::string chain = random_letters(51, 400);
    std::vector<std::string> rows = library_rows(chain);
    rows.resize(rows.size() / 2);  // half the rows: the rest is filled in
    Table table(random_errors(100, TIME), rows);
    random_seed(1);
    std::string first = rebuild(table, 400);
    random_seed(2);
    EXPECT_EQ(rebuild(table, 400), first);
    EXPECT_NE(rebuild(table, 400, TIME + 1), first);
}

// Each thread keeps the rebuild's buffers from call to call; what a call
// returns must not depend on the tables read before it, larger or smaller.
TEST(RebuildByGraph, EarlierCallsOnOtherTablesLeaveNoTrace)
{
    std::string small_chain = random_letters(71, 150);
    std::vector<std::string> small_rows = library_rows(small_chain);
    small_rows.resize(small_rows.size() * 2 / 3);  // a gap, filled in from the seed time
    Table small(random_errors(30, TIME), small_rows);
    std::string large_chain = random_letters(72, 3000);
    Table large(random_errors(2000, TIME), library_rows(large_chain));

    std::string small_first = rebuild(small, 150);
    std::string large_after_small = rebuild(large, 3000);
    EXPECT_EQ(rebuild(small, 150), small_first);
    EXPECT_EQ(rebuild(small, 150, TIME + 1), rebuild(small, 150, TIME + 1));
    EXPECT_EQ(rebuild(large, 3000), large_after_small);
    EXPECT_EQ(large_after_small.size(), large_chain.size());
}

TEST(RebuildByGraph, ThreadsAtOnceGiveWhatOneThreadGives)
{
    std::string r = random_letters(61, 20);
    std::string chain = random_letters(62, 300) + r + random_letters(63, 300) + r + random_letters(64, 300);
    std::vector<std::string> rows = library_rows(chain);
    rows.resize(rows.size() * 3 / 4);
    Table table(random_errors(400, TIME), rows);
    int length = static_cast<int>(chain.size());
    std::string alone = rebuild(table, length);

    constexpr int THREADS = 4;
    std::string results[THREADS];
    std::vector<std::thread> threads;
    for (int k = 0; k < THREADS; ++k)
        threads.emplace_back([&, k] {
            random_seed(static_cast<unsigned>(k));
            for (int i = 0; i < 3; ++i)
                results[k] = rebuild(table, length);
        });
    for (std::thread &t : threads)
        t.join();
    for (const std::string &result : results)
        EXPECT_EQ(result, alone);
}

// Contigs.

GraphRebuild rebuild_with_contigs(const Table &table, const std::string &chain)
{
    return rebuild_graph_with_contigs(table.rows.get(), table.count, static_cast<int>(chain.size()), TIME);
}

// Every contig occurs in the chain, and the contigs are the rebuilt chain's
// own letters in its order.
void expect_contigs_of(const GraphRebuild &g, const std::string &chain)
{
    size_t at = 0;
    for (const std::string &contig : g.contigs) {
        EXPECT_NE(chain.find(contig), std::string::npos) << contig;
        at = g.chain.find(contig, at);
        ASSERT_NE(at, std::string::npos) << "not in the rebuilt chain, in order: " << contig;
        at += contig.size();
    }
}

// Whether some contig holds the chain's repeat, as far as its two copies
// agree, with a letter on either side of it: a contig must end where the
// path leaves a repeat, which it might leave for either copy's next letters.
bool some_contig_crosses(const std::vector<std::string> &contigs, const std::string &chain, std::string repeat)
{
    size_t p = chain.find(repeat), q = chain.find(repeat, p + 1), n = repeat.size();
    while (p > 0 && chain[p - 1] == chain[q - 1])
        --p, --q, ++n;
    while (q + n < chain.size() && chain[p + n] == chain[q + n])
        ++n;
    repeat = chain.substr(p, n);
    for (const std::string &contig : contigs) {
        size_t at = contig.find(repeat);
        if (at != std::string::npos && at > 0 && at + repeat.size() < contig.size())
            return true;
    }
    return false;
}

TEST(GraphContigs, PlainChainIsOneContigBarItsFirstLetters)
{
    // A chain without repeats: the table fixes all of it, but no table tells
    // its first row from an error that runs into it, so the first letters
    // fewer than five rows lie over are left out.
    for (unsigned seed : {81u, 82u, 83u}) {
        std::string chain = random_letters(seed, 300);
        GraphRebuild g = rebuild_with_contigs(Table(library_rows(chain)), chain);
        ASSERT_EQ(g.chain, chain);
        ASSERT_EQ(g.contigs.size(), 1u);
        EXPECT_GE(g.contigs[0].size(), chain.size() - 4);
        EXPECT_EQ(chain.substr(chain.size() - g.contigs[0].size()), g.contigs[0]);
    }
}

// A 5000-letter window of the lambda phage at 50 % errors: the path began at
// an error, TCCCCCCAG, that runs into the chain's letters 2324 to 2328 at its
// fifth, and the four letters before them lie under that error's row and
// three more errors' (CCCCCCAG, CCCCCAGG, CCCCAGGG). None of them may go
// into a contig.
TEST(GraphContigs, PathBegunInErrorsRowsIsCutWhereTheChainsBegin)
{
    const StoredTable window{"window_5000_start_through_errors.txt", "window_5000_start_through_errors_table.txt",
                             5000, 11313};
    std::string chain;
    std::vector<std::string> rows;
    ASSERT_NO_FATAL_FAILURE(read_stored_table(window, chain, rows));
    expect_contigs_of(rebuild_with_contigs(Table(rows), chain), chain);
}

// An error that runs in at the chain's second letter, with a letter before
// the chain's own in A, C, G, T order, is taken for the chain's start; its
// letter, which only its own row covers, is in no contig.
TEST(GraphContigs, ErrorTakenForTheStartIsInNoContig)
{
    std::string chain = "T" + random_letters(1, 299);
    std::string error = error_running_into(chain, 1);
    ASSERT_EQ(error[0], 'A');
    GraphRebuild g = rebuild_with_contigs(Table({error}, library_rows(chain)), chain);
    EXPECT_EQ(g.chain, "A" + chain.substr(1));
    ASSERT_FALSE(g.contigs.empty());
    expect_contigs_of(g, chain);
}

TEST(GraphContigs, SingleRepeatEndsAContigWhereThePathLeavesIt)
{
    std::string repeat = random_letters(84, 24);
    std::string chain = random_letters(85, 200) + repeat + random_letters(86, 200) + repeat + random_letters(87, 200);
    for (int errors : {0, 300}) {
        SCOPED_TRACE(errors);
        GraphRebuild g = rebuild_with_contigs(Table(random_errors(errors, TIME), library_rows(chain)), chain);
        EXPECT_EQ(g.chain, chain);
        EXPECT_GE(g.contigs.size(), 2u);
        EXPECT_FALSE(some_contig_crosses(g.contigs, chain, repeat));
        expect_contigs_of(g, chain);
    }
}

// Interleaved repeats let the path put the middles in either order; the
// contigs hold only what every chain with these rows has.
TEST(GraphContigs, InterleavedRepeatsSplitTheContigsAndAllOccurInTheChain)
{
    std::string r1 = random_letters(21, 20), r2 = random_letters(22, 20);
    std::string chain = random_letters(23, 100) + r1 + random_letters(24, 100) + r2 + random_letters(25, 100) + r1 +
                        random_letters(26, 100) + r2 + random_letters(27, 100);
    for (int errors : {0, 250}) {
        SCOPED_TRACE(errors);
        GraphRebuild g = rebuild_with_contigs(Table(random_errors(errors, TIME), library_rows(chain)), chain);
        EXPECT_GE(g.contigs.size(), 5u);
        EXPECT_FALSE(some_contig_crosses(g.contigs, chain, r1));
        EXPECT_FALSE(some_contig_crosses(g.contigs, chain, r2));
        expect_contigs_of(g, chain);
    }
}

// Without negative errors no contig is wrong, whatever the chain's repeats
// and the errors: random chains long enough to hold many short repeats,
// which send the path the wrong way and so into copies of repeats whose own
// way it has used up, and errors that run into the chain near its start.
TEST(GraphContigs, EveryContigOccursInTheChainWithPositiveErrors)
{
    for (int length : {1000, 3000})
        for (int percent : {0, 20, 50})
            for (unsigned seed : {0u, 1u}) {
                std::string chain = random_letters(90 + seed * 7 + static_cast<unsigned>(length + percent), length);
                SCOPED_TRACE(testing::Message() << length << " letters, " << percent << " %, seed " << seed);
                std::vector<std::string> errors = random_errors(percent * length / 100, TIME + percent);
                for (size_t at : {2, 3, 4})
                    errors.push_back(error_running_into(chain, at));
                GraphRebuild g = rebuild_with_contigs(Table(errors, library_rows(chain)), chain);
                expect_contigs_of(g, chain);
            }
}

// Filling letters belong to no contig.
TEST(GraphContigs, FilledLettersAreInNoContig)
{
    std::string chain = random_letters(88, 400);
    std::vector<std::string> rows = library_rows(chain);
    rows.resize(rows.size() / 2);
    GraphRebuild g = rebuild_with_contigs(Table(rows), chain);
    size_t letters = 0;
    for (const std::string &contig : g.contigs)
        letters += contig.size();
    EXPECT_LT(letters, 300u);
    expect_contigs_of(g, chain);
}

// A chain its rows fix, whose short repeats sent the path the wrong way at
// two forks at once: a path of the full length, but not the chain, until
// the search took every way out of the forks.
TEST(GraphContigs, DeterminedChainWithForksTakenWrongTogetherIsRebuiltExactly)
{
    std::string chain = test_chain("determined_chain_1000.txt");
    ASSERT_EQ(chain.size(), 1000u);
    for (int errors : {0, 200}) {
        SCOPED_TRACE(errors);
        GraphRebuild g = rebuild_with_contigs(Table(library_rows(chain), random_errors(errors, TIME)), chain);
        EXPECT_EQ(g.chain, chain);
        expect_contigs_of(g, chain);
    }
}

// Windows of real DNA (a bacterial assembly), and a random chain, that their
// rows determine, in the order of the tables a sweep drew for them, each
// rebuilt exactly.
TEST(GraphContigs, DeterminedWindowsAreRebuiltExactly)
{
    const StoredTable cases[] = {
        // The path took wrong ways out of repeats that the search of every
        // way out of every fork undoes only for paths of more than 12 forks
        // and with more than 128 letters put per chain letter.
        {"determined_window_500.txt", "determined_window_500_table.txt", 500, 611},
        // The first letters, CATAGGCGGCG, are one of three copies of a short
        // repeat. The walk left from the seed came to them out of another
        // copy (CATAGGCGGCGG, not T), and its sixteen letters, put whole as
        // the start, hid that fork from the search: a path of the full
        // length that left out only the chain's second row.
        {"window_500_fork_in_first_letters.txt", "window_500_fork_in_first_letters_table.txt", 500, 609},
        // The first 80 letters come again 150 letters on: the first row,
        // held twice, grows left out of the second copy, so it looked like
        // no start, and the walk from the seed stopped inside the chain. It
        // is the one row held twice before which only one letter fits,
        // closing rows held once.
        {"window_1000_beginning_in_repeat.txt", "window_1000_beginning_in_repeat_table.txt", 1000, 1310},
        // Tables with errors (20 and 50 %), where more than one row scores
        // as the chain's first: an error that runs into the chain, first in
        // the table, and the chain's own first row after it. Only the first
        // was tried.
        {"window_500_error_row_first.txt", "window_500_error_row_first_table.txt", 500, 825},
        {"window_500_first_row_tied.txt", "window_500_first_row_tied_table.txt", 500, 1114},
        // A random chain at 50 % errors, one of whose errors grows 16 letters
        // both ways, as a row inside the chain does: no path spells the
        // table, and the path from the likeliest start, an error, was taken,
        // though the chain's own path leaves out fewer rows.
        {"random_2000_error_row_inside.txt", "random_2000_error_row_inside_table.txt", 2000, 4682},
        // The first letters, CGGCAGC, come again 45 and 65 letters on: every
        // row near the start grows left out of another copy, so no row looks
        // like a start, and the walk stopped inside the chain. The path from
        // there falls short of the length on the right, and was weighed as
        // far from the table as the path from no start at all.
        {"window_100_first_letters_thrice.txt", "window_100_first_letters_thrice_table.txt", 100, 113},
        // A random chain at 20 % errors whose first row, TCGGTACCTG, and an
        // error, CCGGTACCT, both end the path on the left with one row
        // each: the chain's, of ten letters, is the less likely error.
        // The error's C came first in A, C, G, T order.
        {"random_200_error_letter_before.txt", "random_200_error_letter_before_table.txt", 200, 338},
        // A random chain without errors and a window of real DNA at 50 %
        // errors whose paths took a wrong way at an early fork, in A, C, G, T
        // order, and whose search spent its budget on the forks after it: a
        // path one copy of a row short of the table, and one that stopped
        // 700 letters short of the length.
        {"random_500_wrong_way_early.txt", "random_500_wrong_way_early_table.txt", 500, 647},
        {"window_2000_wrong_way_early.txt", "window_2000_wrong_way_early_table.txt", 2000, 4624},
        // A random chain at 50 % errors where an error, TCCTGGCCG, runs into
        // the chain at its first letter and was taken for the start: the path
        // began with its T and ended before the chain's last letter, A, which
        // still fitted after it. The chain's last row, GTAATGGAGCA, is the
        // less likely error.
        {"random_200_error_letter_first.txt", "random_200_error_letter_first_table.txt", 200, 443},
        // The first letters, CGCGCATG, come again 83 letters on, after
        // GCTGC: the chain's first row has a letter before it, and the walk
        // stopped inside the chain. The path from there ran through the
        // later copy into the first letters again and stopped 92 letters
        // long, their rows used up.
        {"window_100_first_letters_near_end.txt", "window_100_first_letters_near_end_table.txt", 100, 115},
        // A random chain without errors whose path, at its one fork, 140
        // letters in, took the way to letters 802 on, and came out of the
        // known length with the chain's pieces in another order: every row
        // inside the chain used, one near its end left out, as an error's
        // would be, so the path was not searched.
        {"random_1000_wrong_way_first_fork.txt", "random_1000_wrong_way_first_fork_table.txt", 1000, 1326},
        // A window of real DNA without errors whose first eight letters,
        // CCAGCGCG, come again at letter 192: no row looks like a start, and
        // the path from none had the known length, the chain turned round at
        // that copy.
        {"window_200_turned_round.txt", "window_200_turned_round_table.txt", 200, 233},
    };
    for (const StoredTable &c : cases) {
        SCOPED_TRACE(c.chain);
        std::string chain;
        std::vector<std::string> rows;
        ASSERT_NO_FATAL_FAILURE(read_stored_table(c, chain, rows));
        GraphRebuild g = rebuild_with_contigs(Table(rows), chain);
        EXPECT_EQ(g.chain, chain);
        expect_contigs_of(g, chain);
    }
}

// Random chains at 50 % errors with a run of one letter, where a row of
// that letter alone fits inside any longer run. CCCCCCCC, drawn twice as an
// error beside a run of seven C, made the run two letters longer, the path
// two letters short of the chain's end: the chain leaves out both copies,
// and so had been weighed as leaving out a row inside it. A run of eight G
// holds the chain's only GGGGGGGG: the path with seven, which ends in an
// error's letter, is as near the table and the likelier by the error
// model, so the rebuild is wrong; its last contig must not hold that
// letter.
TEST(GraphContigs, RunsOfOneLetterAreWeighedByTheErrorModel)
{
    const struct {
        StoredTable table;
        bool exact;
    } cases[] = {
        {{"random_2000_run_made_longer.txt", "random_2000_run_made_longer_table.txt", 2000, 4691}, true},
        {{"random_2000_run_made_shorter.txt", "random_2000_run_made_shorter_table.txt", 2000, 4658}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.chain);
        std::string chain;
        std::vector<std::string> rows;
        ASSERT_NO_FATAL_FAILURE(read_stored_table(c.table, chain, rows));
        GraphRebuild g = rebuild_with_contigs(Table(rows), chain);
        EXPECT_EQ(g.chain == chain, c.exact);
        expect_contigs_of(g, chain);
    }
}

// A random chain at 50 % errors that its rows determine, whose path began
// at its second letter, leaving the chain's first row spare, and ran out of
// the chain into an error's G: the two explain as many rows. The rebuild
// is a letter off, but its last contig must not hold that G.
TEST(GraphContigs, PathBegunALetterLateEndsInNoErrorsLetter)
{
    const StoredTable table{"random_2000_begun_a_letter_late.txt", "random_2000_begun_a_letter_late_table.txt", 2000,
                            4658};
    std::string chain;
    std::vector<std::string> rows;
    ASSERT_NO_FATAL_FAILURE(read_stored_table(table, chain, rows));
    GraphRebuild g = rebuild_with_contigs(Table(rows), chain);
    EXPECT_EQ(g.chain, chain.substr(1) + "G");
    expect_contigs_of(g, chain);
}

// A chain whose last letters (GCAGGCAA and on) lie also in its middle: the
// path, reaching the chain's end early, ran on into the middle copy, where
// the only other letter, the chain's own, runs three letters to the chain's
// end and stops, as an error's seldom does. A contig must end there.
TEST(GraphContigs, ContigsOfAChainEndingInsideARepeatOccurInIt)
{
    std::string chain = test_chain("chain_ending_in_repeat_5000.txt");
    ASSERT_EQ(chain.size(), 5000u);
    for (int errors : {0, 1000}) {
        SCOPED_TRACE(errors);
        expect_contigs_of(rebuild_with_contigs(Table(library_rows(chain), random_errors(errors, TIME)), chain), chain);
    }
}

// Windows of real DNA, and random chains, whose first or last letters lie
// again elsewhere, in the order of the tables a sweep drew for them, where
// the path ran on past the chain's first or last letter into letters of the
// other copy: a contig must end there.
TEST(GraphContigs, PathRunningPastTheChainsEndIntoAnotherCopyEndsAContig)
{
    const StoredTable cases[] = {
        // Letters 2 to 10 (AAGCGAAGA) lie again 600 letters on. The path
        // began at the chain's first row and left it for that copy's
        // letters; a piece, growing left, came back to the chain's second
        // letter, where the chain's first one, used up by the path, ends
        // the chain at once.
        {"window_2000_first_letters_in_repeat.txt", "window_2000_first_letters_in_repeat_table.txt", 2000, 2542},
        // The first letters, GCGGCCA, lie again 116 letters on, after CCCCG.
        // A piece growing left reached the chain's first letter, before
        // which only that G fits; after CCCCGGCGGCCA the table lets that
        // copy's own T follow as well as the chain's C.
        {"window_500_first_letters_elsewhere.txt", "window_500_first_letters_elsewhere_table.txt", 500, 611},
        // The last letters, CGGGGTGT, lie again in the middle as CGGGGTGG.
        // The path ran on into the middle copy beside the chain's own T,
        // which ends the chain at once, as an error's letter often does;
        // the letters before the copy's, which fit before its letters as
        // well as the chain's, tell the two apart.
        {"window_2000_last_letters_elsewhere.txt", "window_2000_last_letters_elsewhere_table.txt", 2000, 2510},
        // The last nine letters, TCGCCTTTG, lie again 1767 letters before
        // the end. A piece reached the chain's last row and, no other letter
        // fitting there, ran on into the letters after that copy; the path
        // through the copy, coming to it later, found its way on taken and
        // stopped. The piece's contig must end after the chain's last letter.
        {"window_5000_last_row_run_on.txt", "window_5000_last_row_run_on_table.txt", 5000, 6386},
        // The last eight letters, GCTCACGC, lie again 379 letters before
        // the end. A piece ran on from the chain's last row into the letters
        // after that copy, and the chain was full before any piece came to
        // the letters before the copy, whose rows were left over.
        {"window_2000_last_letters_left_over.txt", "window_2000_last_letters_left_over_table.txt", 2000, 2498},
        // The same at 5000 letters: the last eight, ATCCCGAC, lie again 995
        // letters before the end, and the path itself ran on past the
        // chain's last letter into the letters after that copy.
        {"window_5000_last_letters_left_over.txt", "window_5000_last_letters_left_over_table.txt", 5000, 6247},
        // The last seven letters, GCCAGCG, lie again at letters 749 to 755,
        // followed by G. The path went another way at that copy's last
        // letter, with a row a later path stopped for want of, and left the
        // row of the G after it spare; a piece ran on from the chain's last
        // letter with that G, the only letter that fitted.
        {"window_2000_past_the_end_by_another_way.txt", "window_2000_past_the_end_by_another_way_table.txt", 2000, 2496},
        // The last seven letters, CACCGCC, lie again at letters 101 to 107,
        // followed by CG. The path ran on past the chain's last letter with
        // that CG; the last piece, through letters 67 to 105, was cut off by
        // the chain's length two letters before its way on would have
        // stopped for those rows.
        {"window_2000_last_piece_cut_off.txt", "window_2000_last_piece_cut_off_table.txt", 2000, 2494},
        // The last letters but one, CTCCGGTTT, lie again 128 letters before
        // the end, followed by G, and the path took that G beside the
        // chain's own last C. The letters before that copy fit before its
        // letters as well as the chain's, but a path that went wrong
        // elsewhere had used their rows.
        {"window_1000_last_letter_elsewhere.txt", "window_1000_last_letter_elsewhere_table.txt", 1000, 1205},
        // Random chains at 20 and 50 % errors whose letters after the first
        // lie again elsewhere (CCCGTCTG 766 letters on, ACCCCCG 1556 on):
        // the path from where the walk stopped, grown left, went on past
        // the chain's second letter into the letters before the other copy.
        // Beside the chain's own first letter, T, which begins the chain at
        // once, the path put the C before the other copy.
        {"random_2000_left_past_first_letters.txt", "random_2000_left_past_first_letters_table.txt", 2000, 3471},
        // A random chain at 50 % errors whose letters after the first,
        // ACTTGGGTA, lie again 2236 letters on, after a G. A piece grown
        // left came to the chain's second letter and put that G beside the
        // chain's own first letter, T, which begins the chain at once; after
        // ACTTGGGTA the copy's own C fits as well as the chain's G.
        {"random_5000_left_past_first_letter.txt", "random_5000_left_past_first_letter_table.txt", 5000, 11673},
        // The walk stopped at an error, AACCCCCGG, that runs into the chain
        // at its second letter; the path, planted there, grew left from the
        // error's first A as if it were the other copy's.
        {"random_2000_walk_stopped_at_error.txt", "random_2000_walk_stopped_at_error_table.txt", 2000, 4657},
        // A random chain at 50 % errors whose last six letters, GGGGGT, lie
        // again at letters 1320 to 1325, followed by CG. The path ran on
        // past the chain's last letter with the C of an error, CGGGGGTC,
        // and on with that copy's rows, which its own path later stopped
        // for want of: one letter after the error's.
        {"random_5000_error_past_the_end.txt", "random_5000_error_past_the_end_table.txt", 5000, 11682},
    };
    for (const StoredTable &c : cases) {
        SCOPED_TRACE(c.chain);
        std::string chain;
        std::vector<std::string> rows;
        ASSERT_NO_FATAL_FAILURE(read_stored_table(c, chain, rows));
        expect_contigs_of(rebuild_with_contigs(Table(rows), chain), chain);
    }
}

}  // namespace
