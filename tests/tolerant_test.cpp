// The tolerant rebuild on tables made from known chains with rows taken
// out: a row missing, several in a row, next to an error that offers a wrong
// letter, in a repeat, at the chain's ends; and the graph's path kept where
// no row is missing.
#include "tolerant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph.h"
#include "library.h"
#include "oligo_fixtures.h"
#include "test_data.h"

namespace {

constexpr std::time_t TIME = 1700000000;

// A row of a chain's libraries and where it starts.
struct PlacedRow {
    int start;
    std::string letters;
};

// The rows of both isothermal libraries, 30 C first, with their starts, as
// the libraries cut them: one a start and temperature, up to the first run
// that reaches the chain's end.
std::vector<PlacedRow> placed_rows(const std::string &chain)
{
    std::vector<PlacedRow> rows;
    for (int target : {TARGET_LOW, TARGET_HIGH}) {
        for (int start = 0; start < static_cast<int>(chain.size()); ++start) {
            int sum = 0, end = start;
            while (end < static_cast<int>(chain.size()) && end - start < ROW_WIDTH &&
                   sum + nucleotide_temp(chain[static_cast<size_t>(end)]) <= target)
                sum += nucleotide_temp(chain[static_cast<size_t>(end++)]);
            if (sum == target)
                rows.push_back({start, chain.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))});
            if (end == static_cast<int>(chain.size()))
                break;
        }
    }
    return rows;
}

// The rows the predicate keeps, then `extra` rows.
std::vector<std::string> keep_rows(const std::vector<PlacedRow> &rows, const std::function<bool(const PlacedRow &)> &keep,
                                   const std::vector<std::string> &extra = {})
{
    std::vector<std::string> kept;
    for (const PlacedRow &r : rows)
        if (keep(r))
            kept.push_back(r.letters);
    kept.insert(kept.end(), extra.begin(), extra.end());
    return kept;
}

std::string rebuild(const std::vector<std::string> &rows, int length)
{
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    return rebuild_tolerant(table.get(), static_cast<int>(rows.size()), length, TIME);
}

// 300 random letters.
const std::string CHAIN = random_letters(300, 300);

// The rows but the first one starting at `start`.
bool first_at(const std::vector<PlacedRow> &rows, const PlacedRow &r, int start)
{
    for (const PlacedRow &x : rows)
        if (x.start == start)
            return &x == &r;
    return false;
}

// A positive error that offers a wrong letter at `at`: the chain's stretch
// of 30 C that ends there with its last letter changed for one as warm (A
// for T, C for G), so that it is still a row of 30 C.
std::string wrong_letter_at(const std::vector<PlacedRow> &rows, int at)
{
    for (const PlacedRow &r : rows) {
        if (r.start + static_cast<int>(r.letters.size()) - 1 != at || oligo_temp(padded(r.letters).c_str()) != TARGET_LOW)
            continue;
        std::string error = r.letters;
        char &last = error.back();
        last = last == 'A' ? 'T' : last == 'T' ? 'A' : last == 'C' ? 'G' : 'C';
        return error;
    }
    return std::string();
}

TEST(TolerantRebuild, ReadsThroughMissingRows)
{
    const std::vector<PlacedRow> rows = placed_rows(CHAIN);
    // The fixture cuts the rows as the libraries do.
    std::vector<std::string> cut = library_rows(CHAIN), all = keep_rows(rows, [](const PlacedRow &) { return true; });
    std::sort(cut.begin(), cut.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(cut, all);

    std::string error = wrong_letter_at(rows, 160);
    ASSERT_FALSE(error.empty());
    struct Case {
        const char *what;
        std::function<bool(const PlacedRow &)> keep;
        std::vector<std::string> errors;
        bool graph_stops;  // the graph's path stops there and fills with random letters
    } cases[] = {
        {"one row missing in the middle", [&](const PlacedRow &r) { return !first_at(rows, r, 150); }, {}, false},
        {"every row starting at 150 missing", [](const PlacedRow &r) { return r.start != 150; }, {}, false},
        {"every row starting at 150 to 152 missing", [](const PlacedRow &r) { return r.start < 150 || r.start > 152; }, {},
         false},
        {"every row ending at 158 to 161 missing, and an error offering a wrong letter at 160",
         [](const PlacedRow &r) {
             int end = r.start + static_cast<int>(r.letters.size()) - 1;
             return end < 158 || end > 161;
         },
         {error}, false},
        {"every row starting or ending at 150 to 152 missing, and an error offering a wrong letter at 160",
         [](const PlacedRow &r) {
             int end = r.start + static_cast<int>(r.letters.size()) - 1;
             return (r.start < 150 || r.start > 152) && (end < 150 || end > 152) && (end < 159 || end > 160);
         },
         {error}, true},
        {"every fifth start's rows missing", [](const PlacedRow &r) { return r.start % 5 != 2; }, {}, true},
    };
    for (const Case &c : cases) {
        std::vector<std::string> kept = keep_rows(rows, c.keep, c.errors);
        ASSERT_LT(kept.size(), rows.size() + c.errors.size()) << c.what;
        std::unique_ptr<OligoRow[]> table = make_table(kept);
        if (c.graph_stops) {
            EXPECT_NE(rebuild_by_graph(table.get(), static_cast<int>(kept.size()), static_cast<int>(CHAIN.size()), TIME),
                      CHAIN)
                << c.what << ": the graph reads it already";
        }
        EXPECT_EQ(rebuild(kept, static_cast<int>(CHAIN.size())), CHAIN) << c.what;
    }
}

TEST(TolerantRebuild, ReadsARepeatWithARowMissing)
{
    // A 14-letter word twice, farther apart than any row reaches, and a
    // row missing inside each stretch between.
    std::string word = "ACGTTGCAAGCTTC";
    std::string chain = random_letters(11, 80) + word + random_letters(12, 90) + word + random_letters(13, 80);
    std::vector<PlacedRow> rows = placed_rows(chain);
    std::vector<std::string> kept = keep_rows(rows, [&](const PlacedRow &r) {
        return !first_at(rows, r, 40) && !first_at(rows, r, 130) && !first_at(rows, r, 230);
    });
    EXPECT_EQ(rebuild(kept, static_cast<int>(chain.size())), chain);
}

TEST(TolerantRebuild, LosesNoMoreThanTheLettersOnlyMissingRowsHold)
{
    // Without the rows that start at the chain's first letter, nothing
    // holds that letter; without those that end at its last, nothing holds
    // that one.
    const std::vector<PlacedRow> rows = placed_rows(CHAIN);
    int last = static_cast<int>(CHAIN.size()) - 1;
    std::vector<std::string> kept = keep_rows(
        rows, [&](const PlacedRow &r) { return r.start != 0 && r.start + static_cast<int>(r.letters.size()) - 1 != last; });
    std::string rebuilt = rebuild(kept, static_cast<int>(CHAIN.size()));
    ASSERT_EQ(rebuilt.size(), CHAIN.size());
    EXPECT_EQ(rebuilt.substr(0, CHAIN.size() - 2), CHAIN.substr(1, CHAIN.size() - 2)) << rebuilt;
}

// Sweeps' tables of random chains with a fifth of their rows missing, in
// the order the sweep drew them, at their times: each rebuilt exactly. (The
// last two: `--random 40 --length 1000 --errors 0,20 --negative 20 --seed
// 16`, random_1000_2 and random_1000_17 without positive errors.)
TEST(TolerantRebuild, MendsWhatEveryCandidateGotWrong)
{
    const struct {
        StoredTable stored;
        std::time_t time;
    } cases[] = {
        // Letters 257 to 265, GATCGGCGA, lie again at 377. Every candidate
        // went on after the first copy with the letters after the second,
        // leaving out the 111 between, and was filled with random letters;
        // the growths from the rows the best one leaves over hold them, and
        // the layout goes through them.
        {{"random_500_stretch_skipped.txt", "random_500_stretch_skipped_table.txt", 500, 511}, 642016},
        // The best candidate read letters 173 to 179 twice. Cut where the
        // growths from its rows left over leave it, it came to more than 32
        // pieces, whose moves were not tried; ranked by their joins alone,
        // one of them mends it.
        {{"random_1000_letters_read_twice.txt", "random_1000_letters_read_twice_table.txt", 1000, 1040}, 46016},
        // GTGCCCG lies at 746 and 914, and CGCCTTAA at 361 and 396. Every
        // candidate went on after one copy with the other's letters, ran out
        // of the chain 230 to 950 letters short, and was filled with random
        // letters; the best, mended, still lacked 136 of the chain's letters.
        // Followed by pieces grown from the rows they leave unexplained, the
        // candidates explain 644 to 706 rows instead of 167 to 306 (the
        // chain 789), and the best mends to the chain.
        {{"random_1000_stops_short.txt", "random_1000_stops_short_table.txt", 1000, 1056}, 6016},
        // The best candidate, mended, was the chain read round from letter
        // 433: letters 433 to 998, then 0 to 433. Moved back, the two
        // pieces share letter 433; put once, it is the chain.
        {{"random_1000_pieces_overlap.txt", "random_1000_pieces_overlap_table.txt", 1000, 1079}, 66016},
        // A fifth of the rows missing and a fifth extra. The three searches'
        // chains, mended, explain 773, 773 and 778 rows (the chain 790),
        // and the best agrees with the chain on 0.65 of its letters. A
        // layout of their pieces is the chain.
        {{"random_1000_searches_wrong_apart.txt", "random_1000_searches_wrong_apart_table.txt", 1000, 1456}, 1424016},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.chain);
        std::string chain;
        std::vector<std::string> rows;
        ASSERT_NO_FATAL_FAILURE(read_stored_table(c.stored, chain, rows));
        std::unique_ptr<OligoRow[]> table = make_table(rows);
        int letters = static_cast<int>(chain.size());
        EXPECT_EQ(rebuild_tolerant(table.get(), static_cast<int>(rows.size()), letters, c.time), chain);
    }
}

TEST(TolerantRebuild, IsTheGraphWhereNoRowIsMissing)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::string chain = random_letters(seed, 400);
        std::vector<std::string> rows = library_rows(chain);
        // Positive errors: rows of 30 C that are no stretch of the chain.
        for (unsigned e = 0; e < 40; ++e) {
            std::string error = random_letters(seed * 100 + e, ROW_WIDTH);
            while (!error.empty() && oligo_temp(padded(error).c_str()) > TARGET_LOW)
                error.pop_back();
            if (oligo_temp(padded(error).c_str()) == TARGET_LOW)
                rows.push_back(error);
        }
        std::unique_ptr<OligoRow[]> table = make_table(rows);
        int n = static_cast<int>(rows.size());
        EXPECT_EQ(rebuild_tolerant(table.get(), n, 400, TIME), rebuild_by_graph(table.get(), n, 400, TIME)) << seed;
    }
}

TEST(TolerantRebuild, GivesTheKnownLengthFromAnyTable)
{
    std::unique_ptr<OligoRow[]> none = make_table({});
    EXPECT_EQ(rebuild_tolerant(none.get(), 0, 50, TIME).size(), 50u);
    EXPECT_EQ(rebuild_tolerant(none.get(), 0, 0, TIME), "");
    // Rows that grow nowhere, and with them one that runs on by itself.
    for (const std::vector<std::string> &rows :
         {std::vector<std::string>{"ACGTACGTAC", "GGGGGGGA"},
          std::vector<std::string>{"ACGTACGTAC", "GGGGGGGA", "TTTTTTTTTTTTTTT"}}) {
        std::unique_ptr<OligoRow[]> table = make_table(rows);
        int n = static_cast<int>(rows.size());
        std::string rebuilt = rebuild_tolerant(table.get(), n, 120, TIME);
        EXPECT_EQ(rebuilt.size(), 120u) << n;
        EXPECT_EQ(rebuilt, rebuild_tolerant(table.get(), n, 120, TIME)) << n;
    }
}

}  // namespace
