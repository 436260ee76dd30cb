// The overlap index must answer every search exactly as the table scan does:
// same result, same match and extension cells, same trimming of the probe.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clock.h"
#include "errors.h"
#include "join.h"
#include "library.h"
#include "overlap.h"
#include "oligo_fixtures.h"
#include "overlap_index.h"
#include "sequencing.h"
#include "walks.h"

namespace {

using Table = std::unique_ptr<OligoRow[]>;

// All 16 bytes, so that differences after the first empty mark show too.
std::string cell_bytes(const char *cell)
{
    std::string out;
    for (int i = 0; i < ROW_WIDTH; ++i) {
        unsigned char c = static_cast<unsigned char>(cell[i]);
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c);
        else
            out += "\\x" + std::to_string(c) + ' ';
    }
    return out;
}

struct Outcome {
    int result;
    char probe[ROW_WIDTH];
    char match[ROW_WIDTH];
    char extension[ROW_WIDTH];
};

// Outputs start full of junk: both searches must clear them.
Outcome run_search(const OligoRow *table, const OverlapIndex *index, int mode, const char *probe)
{
    Outcome o;
    std::memcpy(o.probe, probe, ROW_WIDTH);
    std::memset(o.match, 'Z', ROW_WIDTH);
    std::memset(o.extension, 'Y', ROW_WIDTH);
    if (index == nullptr)
        o.result = search_overlap(table, mode, o.probe, o.match, o.extension);
    else
        o.result = find_overlap(table, index, mode, o.probe, o.match, o.extension);
    return o;
}

// Empty when the index agrees with the scan, else what differs.
std::string compare_with_scan(const OligoRow *table, const OverlapIndex *index, int mode, const char *probe)
{
    Outcome scan = run_search(table, nullptr, mode, probe);
    Outcome fast = run_search(table, index, mode, probe);
    std::string diff;
    if (scan.result != fast.result)
        diff += " result " + std::to_string(scan.result) + " vs " + std::to_string(fast.result);
    if (std::memcmp(scan.match, fast.match, ROW_WIDTH) != 0)
        diff += " match " + cell_bytes(scan.match) + " vs " + cell_bytes(fast.match);
    if (std::memcmp(scan.extension, fast.extension, ROW_WIDTH) != 0)
        diff += " extension " + cell_bytes(scan.extension) + " vs " + cell_bytes(fast.extension);
    if (std::memcmp(scan.probe, fast.probe, ROW_WIDTH) != 0)
        diff += " probe " + cell_bytes(scan.probe) + " vs " + cell_bytes(fast.probe);
    if (!diff.empty())
        diff = "mode " + std::to_string(mode) + " probe " + cell_bytes(probe) + ":" + diff;
    return diff;
}

std::unique_ptr<OverlapIndex> new_index()
{
    return std::unique_ptr<OverlapIndex>(new OverlapIndex());
}

std::unique_ptr<WalkStates> new_states()
{
    return std::unique_ptr<WalkStates>(new WalkStates());
}

using Walk = int (*)(int, const char *, const OligoRow *, char *, const OverlapIndex *, WalkStates *);

// Empty when a walk through the index, and one following the states, leave
// the scan's result and buffer, else what differs.
std::string compare_walks_with_scan(Walk walk, const OligoRow *table, const OverlapIndex *index,
                                    WalkStates *states, const char *seed)
{
    static char scan[CHAIN_CAPACITY], other[CHAIN_CAPACITY];
    std::memset(scan, 'Z', CHAIN_CAPACITY);
    int scanned = walk(0, seed, table, scan, nullptr, nullptr);
    std::string diff;
    for (WalkStates *used : {static_cast<WalkStates *>(nullptr), states}) {
        std::memset(other, 'Z', CHAIN_CAPACITY);
        int result = walk(0, seed, table, other, index, used);
        const char *by = used ? " states" : " index";
        if (result != scanned)
            diff += std::string(by) + " result " + std::to_string(scanned) + " vs " + std::to_string(result);
        if (std::memcmp(scan, other, CHAIN_CAPACITY) != 0)
            diff += std::string(by) + " buffer";
    }
    if (!diff.empty())
        diff = std::string(walk == walk_left ? "left" : "right") + " walk from " + cell_bytes(seed) + ":" + diff;
    return diff;
}

// ---------------------------------------------------------------------------
// Random tables and probes

struct Maker {
    std::mt19937 rng{20240611u};

    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    char letter(int alphabet = 4) { return NUCLEOTIDES[below(alphabet)]; }

    std::string random_letters(int length, int alphabet = 4)
    {
        std::string s;
        for (int i = 0; i < length; ++i)
            s += letter(alphabet);
        return s;
    }

    // Random letters until the Wallace sum reaches the target, as positive
    // errors are made; a C or G that would overshoot by 2 becomes A or T.
    std::string of_temperature(int target)
    {
        std::string s;
        int sum = 0;
        while (sum < target && s.size() < ROW_WIDTH) {
            char c = letter();
            if (sum + nucleotide_temp(c) > target)
                c = below(2) ? 'A' : 'T';
            s += c;
            sum += nucleotide_temp(c);
        }
        return s;
    }

    std::string cut(const std::string &chain, int length)
    {
        if (length > static_cast<int>(chain.size()))
            length = static_cast<int>(chain.size());
        int start = below(static_cast<int>(chain.size()) - length + 1);
        return chain.substr(start, length);
    }

    // A table of `count` rows mixing every kind of row the searches meet.
    // A small alphabet makes rows overlap far more often.
    std::vector<std::string> rows(int count, const std::string &chain)
    {
        std::vector<std::string> rows;
        for (int r = 0; r < count; ++r) {
            std::string row;
            switch (below(8)) {
            case 0:
            case 1:
                row = cut(chain, 1 + below(ROW_WIDTH));
                break;
            case 2:
                row = of_temperature(TARGET_LOW);
                break;
            case 3:
                row = of_temperature(TARGET_HIGH);
                break;
            case 4:
                row = rows.empty() ? cut(chain, 8) : rows[below(static_cast<int>(rows.size()))];
                break;
            case 5:
                row = cut(chain, ROW_WIDTH);
                break;
            case 6:
                row = cut(chain, 1 + below(3));
                break;
            default:
                row = random_letters(1 + below(ROW_WIDTH), 2 + below(3));
                break;
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::string some_row(const std::vector<std::string> &rows, const std::string &chain)
    {
        return rows.empty() ? cut(chain, 1 + below(ROW_WIDTH)) : rows[below(static_cast<int>(rows.size()))];
    }

    // A probe cell of one of the shapes the walks and their callers produce,
    // and some they never do.
    void probe(const std::vector<std::string> &rows, const std::string &chain, char *cell)
    {
        std::string text;
        std::string row = some_row(rows, chain);
        int kind = below(12);
        switch (kind) {
        case 0:
            break;  // empty
        case 1:
            text = std::string(1, letter());
            break;
        case 2:
            text = row;
            break;
        case 3:  // a row less its last letters, as the left walk searches
            text = row.substr(0, below(static_cast<int>(row.size()) + 1));
            break;
        case 4:  // one letter in front of a row's start, as the right walk searches
            text = letter() + row.substr(0, below(static_cast<int>(row.size()) + 1));
            break;
        case 5:
            text = cut(chain, 15);
            break;
        case 6:
            text = cut(chain, 16);
            break;
        case 7: {  // a row with one letter changed
            text = row;
            text[below(static_cast<int>(text.size()))] = letter();
            break;
        }
        case 8: {  // a byte that is no nucleotide
            text = below(2) ? row : letter() + row;
            const char foreign[] = {'N', 'a', 'x', '\x7f', '\xc3', '-'};
            text[below(static_cast<int>(text.size() < ROW_WIDTH ? text.size() : ROW_WIDTH))] = foreign[below(6)];
            break;
        }
        case 9:
            text = random_letters(1 + below(ROW_WIDTH), 2 + below(3));
            break;
        case 10:  // a row's last letters
            text = row.substr(below(static_cast<int>(row.size())));
            break;
        default:
            text = letter() + cut(chain, 1 + below(ROW_WIDTH - 1));
            break;
        }
        put_cell(cell, text);
        // Bytes after the first empty mark are never part of the probe.
        if (kind == 11 && text.size() + 1 < ROW_WIDTH)
            cell[text.size() + 1 + below(ROW_WIDTH - 1 - static_cast<int>(text.size()))] = 'G';
    }
};

TEST(OverlapIndexTest, MatchesTheScanOnRandomTablesAndProbes)
{
    Maker maker;
    std::unique_ptr<OverlapIndex> index = new_index();
    std::unique_ptr<WalkStates> states = new_states();
    const int sizes[] = {0, 1, 1, 2, 3, 5, 8, 13, 40, 100, 250, 700, 2000, 6000, JOINED_ROWS - 1, JOINED_ROWS};
    for (int trial = 0; trial < 3; ++trial) {
        for (int size : sizes) {
            std::string chain = maker.random_letters(20 + maker.below(400), 2 + maker.below(3));
            std::vector<std::string> rows = maker.rows(size, chain);
            Table table = make_table(rows);
            // Junk after a row's first empty mark is outside the row.
            if (trial == 1)
                for (int r = 0; r < size; ++r)
                    if (oligo_length(table[r]) < ROW_WIDTH - 1)
                        table[r][ROW_WIDTH - 1] = 'T';
            ASSERT_EQ(size, build_overlap_index(table.get(), index.get()));
            int probes = size >= 6000 ? 150 : 600;
            char probe[ROW_WIDTH];
            for (int p = 0; p < probes; ++p) {
                maker.probe(rows, chain, probe);
                for (int mode : {SEARCH_LEFT, SEARCH_RIGHT})
                    ASSERT_EQ("", compare_with_scan(table.get(), index.get(), mode, probe))
                        << "table of " << size << " rows, trial " << trial;
            }
            for (int mode : {2, -1})
                ASSERT_EQ("", compare_with_scan(table.get(), index.get(), mode, probe));
            // Walks chain the searches: from probes as seeds, and from rows,
            // whose states later walks of the same table meet again. A
            // scanned walk over a large table is slow, so only small ones.
            if (size > 2000)
                continue;
            for (int w = 0; w < 40; ++w) {
                char seed[ROW_WIDTH];
                if (w % 2 == 0 || size == 0)
                    maker.probe(rows, chain, seed);
                else
                    copy_cell(table[maker.below(size)], seed);
                for (Walk walk : {walk_left, walk_right})
                    ASSERT_EQ("", compare_walks_with_scan(walk, table.get(), index.get(), states.get(), seed))
                        << "table of " << size << " rows, trial " << trial;
            }
        }
    }
}

// The walks chain the searches, so one wrong step shows in every later one.
TEST(OverlapIndexTest, WalksAndSequencingAgreeWithTheScanOnABuiltLibrary)
{
    std::mt19937 rng(77u);
    char chain[CHAIN_CAPACITY];
    clear_chars(CHAIN_CAPACITY, chain);
    const int length = 400;
    for (int i = 0; i < length; ++i)
        chain[i] = NUCLEOTIDES[rng() % 4];

    clock_fix(1000);
    auto tables = std::unique_ptr<OligoRow[]>(new OligoRow[4 * TABLE_ROWS]());
    OligoRow *lib30 = tables.get(), *lib32 = lib30 + TABLE_ROWS, *err30 = lib32 + TABLE_ROWS,
             *err32 = err30 + TABLE_ROWS;
    build_library(TARGET_LOW, length, chain, lib30);
    build_library(TARGET_HIGH, length, chain, lib32);
    generate_errors(length / 4, TARGET_LOW, err30);
    generate_errors(length / 4, TARGET_HIGH, err32);
    Table joined = make_table({});
    int n = join_and_mix(lib30, lib32, err30, err32, joined.get());
    std::unique_ptr<OverlapIndex> index = new_index();
    ASSERT_EQ(n, build_overlap_index(joined.get(), index.get()));
    std::unique_ptr<WalkStates> states = new_states();

    for (int r = 0; r < n && r < 25; ++r)
        for (Walk walk : {walk_left, walk_right})
            EXPECT_EQ("", compare_walks_with_scan(walk, joined.get(), index.get(), states.get(), joined[r]))
                << "row " << r;
    // The states stay filled from one repetition to the next, as in a run.
    char scan_buffer[CHAIN_CAPACITY], fast_buffer[CHAIN_CAPACITY], states_buffer[CHAIN_CAPACITY];
    for (int k = 0; k < 12; ++k) {
        clear_chars(CHAIN_CAPACITY, scan_buffer);
        clear_chars(CHAIN_CAPACITY, fast_buffer);
        clear_chars(CHAIN_CAPACITY, states_buffer);
        int scanned = sequence_once(k, n, joined.get(), scan_buffer);
        EXPECT_EQ(scanned, sequence_once(k, n, joined.get(), fast_buffer, index.get()));
        EXPECT_EQ(scanned, sequence_once(k, n, joined.get(), states_buffer, index.get(), states.get()));
        EXPECT_EQ(0, std::memcmp(scan_buffer, fast_buffer, CHAIN_CAPACITY)) << "repetition " << k;
        EXPECT_EQ(0, std::memcmp(scan_buffer, states_buffer, CHAIN_CAPACITY)) << "repetition " << k;
    }
    clock_fix(-1);
}

// States kept for one build answer for its table only: after the index is
// rebuilt in place over another table, the same states must not give the
// old table's steps.
TEST(OverlapIndexTest, WalkStatesFromAnEarlierBuildAreNotFollowed)
{
    std::unique_ptr<OverlapIndex> index = new_index();
    std::unique_ptr<WalkStates> states = new_states();
    char seed[ROW_WIDTH], buffer[CHAIN_CAPACITY];
    put_cell(seed, "ACGT");
    Table first = make_table({"ACGT", "GACG", "TGAC"});
    ASSERT_EQ(3, build_overlap_index(first.get(), index.get()));
    EXPECT_EQ(-1, walk_left(0, seed, first.get(), buffer, index.get(), states.get()));
    EXPECT_EQ("GT", std::string(buffer));

    // Row 1 now leads nowhere: row 2 no longer precedes it.
    Table second = make_table({"ACGT", "GACG", "CCCC"});
    ASSERT_EQ(3, build_overlap_index(second.get(), index.get()));
    EXPECT_EQ(-1, walk_left(0, seed, second.get(), buffer, index.get(), states.get()));
    EXPECT_EQ("G", std::string(buffer));
    EXPECT_EQ("", compare_walks_with_scan(walk_left, second.get(), index.get(), states.get(), seed));

    // An index that cannot answer leaves the walks to the scan.
    put_cell(second[1], "GACN");
    ASSERT_EQ(-1, build_overlap_index(second.get(), index.get()));
    EXPECT_EQ("", compare_walks_with_scan(walk_left, second.get(), index.get(), states.get(), seed));
    EXPECT_EQ("", compare_walks_with_scan(walk_right, second.get(), index.get(), states.get(), seed));
}

// Only a table whose content fills all 20000 rows turns "content ended" into 0.
TEST(OverlapIndexTest, FullTableAnswersZeroWhereTheContentWouldEnd)
{
    struct Search {
        int mode;
        const char *probe;
        int short_result;  // with 19999 rows
        int full_result;   // with 20000 rows
        const char *extension;
    };
    const Search searches[] = {
        {SEARCH_LEFT, "CC", -1, 0, ""},        // no row overlaps
        {SEARCH_LEFT, "AA", 1, 1, "G"},        // found before the end
        {SEARCH_RIGHT, "TCC", -1, 0, ""},      // no row extends CC
        {SEARCH_RIGHT, "TGA", 1, 0, "AAAA"},   // extended, but no row equals GA
        {SEARCH_RIGHT, "TGAA", 1, 1, "AAA"},   // an equal row stops the search
    };
    std::unique_ptr<OverlapIndex> index = new_index();
    for (int rows : {JOINED_ROWS - 1, JOINED_ROWS}) {
        Table table = make_table({});
        for (int r = 0; r < rows; ++r)
            put_cell(table[r], r % 3 == 0 ? "GAAAAA" : r % 3 == 1 ? "GAA" : "GAAAA");
        ASSERT_EQ(rows, build_overlap_index(table.get(), index.get()));
        for (const Search &s : searches) {
            char probe[ROW_WIDTH];
            put_cell(probe, s.probe);
            Outcome o = run_search(table.get(), index.get(), s.mode, probe);
            EXPECT_EQ(rows == JOINED_ROWS ? s.full_result : s.short_result, o.result)
                << rows << " rows, mode " << s.mode << ", probe " << s.probe;
            EXPECT_EQ(s.extension, cell_text(o.extension)) << rows << " rows, probe " << s.probe;
            EXPECT_EQ("", compare_with_scan(table.get(), index.get(), s.mode, probe));
        }
    }
}

TEST(OverlapIndexTest, ForeignLetterInARowLeavesTheIndexToTheScan)
{
    Table table = make_table({"ACGT", "GACT", "CACG"});
    std::unique_ptr<OverlapIndex> index = new_index();
    ASSERT_EQ(3, build_overlap_index(table.get(), index.get()));

    // A rebuild over a table with a foreign letter must not leave the old
    // tries answering.
    put_cell(table[1], "GACNT");
    EXPECT_EQ(-1, build_overlap_index(table.get(), index.get()));
    char probe[ROW_WIDTH];
    for (const char *text : {"ACG", "ACN", "TAC", "TGAC"}) {
        put_cell(probe, text);
        for (int mode : {SEARCH_LEFT, SEARCH_RIGHT})
            EXPECT_EQ("", compare_with_scan(table.get(), index.get(), mode, probe)) << text;
    }
    put_cell(probe, "TGAC");
    Outcome o = run_search(table.get(), index.get(), SEARCH_RIGHT, probe);
    EXPECT_EQ("GACNT", cell_text(o.match));  // only the scan can know this row

    // Letters after a row's first empty mark are outside the row.
    put_cell(table[1], "GACT");
    table[1][6] = 'N';
    EXPECT_EQ(3, build_overlap_index(table.get(), index.get()));
    o = run_search(table.get(), index.get(), SEARCH_RIGHT, probe);
    EXPECT_EQ("GACT", cell_text(o.match));
}

}  // namespace
