// The spectra of a sweep beyond hybridex's own: the removal of negative
// errors, positive errors at other temperatures, standard libraries, and
// the FASTA truth checked against the joined table it describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "clock.h"
#include "errors.h"
#include "library.h"
#include "oligo_fixtures.h"
#include "options.h"
#include "program_runner.h"
#include "random.h"
#include "table_kinds.h"
#include "table_runner.h"

namespace {

using Table = std::unique_ptr<OligoRow[]>;

// Checks the table builders one by one, then the FASTA truth file of a whole table run against
// libraries rebuilt here. Small helpers turn strings into oligo tables and back, so expectations
// can be compared as plain lists of letters. The random generator and the clock are state shared
// by the whole process: tests seed the generator before they compare draws, and those that pin the
// clock release it with clock_fix(-1) at their end. The truth-file tests run a table, parse its
// records and rebuild the same libraries to compare letters, positions and removals.
Table table_of(const std::vector<std::string> &rows)
{
    Table t(new OligoRow[TABLE_ROWS]());
    for (std::size_t r = 0; r < rows.size(); ++r)
        std::copy(rows[r].begin(), rows[r].end(), t[r]);
    return t;
}

std::string letters(const char *row)
{
    return row_letters(row);
}

std::vector<std::string> rows_of(const OligoRow *table, int count)
{
    std::vector<std::string> rows;
    for (int r = 0; r < count; ++r)
        rows.push_back(letters(table[r]));
    return rows;
}

// Makes rows that differ from one another for counts up to 576: the length gives r modulo 9, and
// the first and the last two letters give r modulo 64. Row 5 is six C, then C, then A.
std::vector<std::string> numbered_rows(int count)
{
    std::vector<std::string> rows;
    for (int r = 0; r < count; ++r)
        rows.push_back(std::string(1 + r % 9, "ACGT"[r % 4]) + std::string(1, "ACGT"[r / 4 % 4]) +
                       std::string(1, "ACGT"[r / 16 % 4]));
    return rows;
}

// The expected count is rows * percent / 100 rounded down: 37 rows at 20 % make 7.4, so 7 go; 3
// rows at 10 % make 0.3, so none goes.
struct RemovalCase {
    int rows, percent, removed;
};

TEST(RemoveRows, RemovesTheTruncatedShareAndKeepsTheRestInOrder)
{
    const RemovalCase cases[] = {{10, 20, 2}, {7, 50, 3}, {37, 20, 7}, {29, 20, 5}, {5, 99, 4}, {3, 10, 0}, {0, 50, 0}};
    for (const RemovalCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows at " + std::to_string(c.percent) + " %");
        std::vector<std::string> before = numbered_rows(c.rows);
        Table t = table_of(before);
        std::vector<int> removed;
        random_seed(77);
        // The table is compacted in place, so `before` is needed later to work out which rows
        // should have stayed.
        ASSERT_EQ(remove_rows(c.percent, c.rows, t.get(), removed), c.removed);
        ASSERT_EQ(removed.size(), static_cast<std::size_t>(c.removed));
        // Being sorted is also what the binary search below relies on; the set then shows that no
        // row was listed twice.
        EXPECT_TRUE(std::is_sorted(removed.begin(), removed.end()));
        EXPECT_EQ(std::set<int>(removed.begin(), removed.end()).size(), removed.size());
        std::vector<std::string> kept;
        for (int r = 0; r < c.rows; ++r)
            if (!std::binary_search(removed.begin(), removed.end(), r))
                kept.push_back(before[static_cast<std::size_t>(r)]);
        EXPECT_EQ(rows_of(t.get(), c.rows - c.removed), kept);
        // The freed rows at the end must be marked empty. The max makes the loop look at row 0
        // even when the table had no rows at all.
        for (int r = c.rows - c.removed; r < std::max(c.rows, 1); ++r)
            EXPECT_EQ(t[r][0], EMPTY_MARK) << "row " << r << " left behind";
        if (c.removed == 0) {
            // Nothing to remove draws nothing.
            int next = random_next();
            // The value just drawn must be the first one of seed 77; had remove_rows drawn
            // anything, it would be a later one.
            random_seed(77);
            EXPECT_EQ(next, random_next());
        }
    }
}

TEST(RemoveRows, SameSeedSameRowsOtherSeedOtherRows)
{
    auto pick = [](unsigned seed) {
        Table t = table_of(numbered_rows(200));
        std::vector<int> removed;
        random_seed(seed);
        remove_rows(20, 200, t.get(), removed);
        return removed;
    };
    EXPECT_EQ(pick(5), pick(5));
    EXPECT_NE(pick(5), pick(6));
    // Each row is as likely to go as another: over many seeds every row of
    // a small table is removed now and then.
    std::vector<int> times(10);
    // Three of ten rows go for each of 200 seeds, 600 removals in all, so an even choice takes a
    // row about 60 times; the limit of 30 leaves wide room for chance.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        Table t = table_of(numbered_rows(10));
        std::vector<int> removed;
        random_seed(seed);
        remove_rows(30, 10, t.get(), removed);
        for (int r : removed)
            ++times[static_cast<std::size_t>(r)];
    }
    for (int r = 0; r < 10; ++r)
        EXPECT_GT(times[static_cast<std::size_t>(r)], 30) << "row " << r;
}

TEST(ErrorsAtTemperature, DrawExactlyWhatTheErrorGeneratorDrawsUpTo32)
{
    // No seed is set between the two generator calls below, so they can agree row by row only if
    // they start from the same state; the fixed clock keeps the time from making them differ.
    clock_fix(1700000000);
    for (int target : {2, 24, 30, 32}) {
        SCOPED_TRACE(target);
        Table ours(new OligoRow[TABLE_ROWS]()), stage(new OligoRow[TABLE_ROWS]());
        ASSERT_EQ(generate_errors_at(300, target, ours.get()), 300);
        ASSERT_EQ(generate_errors(300, target, stage.get()), 300);
        // Row 301 is compared as well, so what follows the last error must also agree.
        EXPECT_EQ(rows_of(ours.get(), 301), rows_of(stage.get(), 301));
    }
    clock_fix(-1);
}

TEST(ErrorsAtTemperature, AboveThirtyTwoEveryRowReachesItsTarget)
{
    clock_fix(1700000000);
    // From 48 up, cells often fill their 16 letters short of the target
    // (16 letters of which fewer than 8 are C or G); only redrawing them
    // gets every row there.
    for (int target : {34, 40, 48, 58, 64}) {
        SCOPED_TRACE(target);
        // Sixteen letters reach 64 only if all are C or G, which evenly drawn letters do once in
        // 65,536 tries. The high targets therefore make do with three rows, while the others get
        // 200.
        int count = target > 56 ? 3 : 200;
        Table t(new OligoRow[TABLE_ROWS]());
        ASSERT_EQ(generate_errors_at(count, target, t.get()), count);
        for (int r = 0; r < count; ++r)
            ASSERT_EQ(oligo_temp(t[r]), target) << letters(t[r]);
        EXPECT_EQ(t[count][0], EMPTY_MARK);
    }
    clock_fix(-1);
}

TEST(StandardLibrary, EverySubstringOfKLettersOnAHandMadeChain)
{
    const std::string chain = "ACGTACGTAA";
    struct Case {
        int k;
        std::vector<std::string> rows;
        int repeated;
    };
    // A chain of 10 letters has 10 - k + 1 windows: seven for k = 4, one for k = 10, none for k =
    // 11. Repeated windows stay in the list, as ACGT does at 0 and 4.
    const Case cases[] = {
        {4, {"ACGT", "CGTA", "GTAC", "TACG", "ACGT", "CGTA", "GTAA"}, 2},
        {5, {"ACGTA", "CGTAC", "GTACG", "TACGT", "ACGTA", "CGTAA"}, 1},
        {10, {"ACGTACGTAA"}, 0},
        {11, {}, 0},
    };
    Table t(new OligoRow[TABLE_ROWS]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        // Filling the table with X shows whether the builder itself ends its short rows and marks
        // the row after the last as empty; on a zeroed table a missing mark could go unnoticed.
        std::fill(&t[0][0], &t[0][0] + TABLE_ROWS * ROW_WIDTH, 'X');
        int n = build_standard_library(c.k, static_cast<int>(chain.size()), chain.c_str(), t.get());
        ASSERT_EQ(n, static_cast<int>(c.rows.size()));
        EXPECT_EQ(rows_of(t.get(), n), c.rows);
        EXPECT_EQ(t[n][0], EMPTY_MARK);
        EXPECT_EQ(repeated_oligos({t.get()}, {n}), c.repeated);
        // Window r starts at letter r, so the second ACGT must be placed at 4 and not at 0, where
        // the same letters first occur.
        std::vector<int> at = row_positions(static_cast<int>(chain.size()), chain.c_str(), t.get(), n);
        for (int r = 0; r < n; ++r)
            EXPECT_EQ(at[static_cast<std::size_t>(r)], r);
    }
    // Sixteen letters fill the cell with no empty mark after them.
    const std::string g16 = "GATTACAGATTACAGA";
    ASSERT_EQ(build_standard_library(16, 16, g16.c_str(), t.get()), 1);
    EXPECT_EQ(std::string(t[0], ROW_WIDTH), g16);

    clock_fix(1700000000);
    ASSERT_EQ(generate_standard_errors(50, 7, t.get()), 50);
    for (int r = 0; r < 50; ++r)
        ASSERT_EQ(oligo_length(t[r]), 7);
    clock_fix(-1);
}

// The isothermal libraries repeat their rows at several places; each row's
// position must be its own start, not the first place its letters occur.
TEST(RowPositions, IsothermalRowsOfARepeatedChainSitAtTheirStarts)
{
    std::string chain;
    for (int i = 0; i < 5; ++i)
        chain += "ACGT";
    Table t(new OligoRow[TABLE_ROWS]);
    int n30 = build_library(30, 20, chain.c_str(), t.get());
    // A and T count 2, C and G count 4, so ACGT adds 12. From 0, ACGTACGTAC makes exactly 30; from
    // 1, CGTACGTA makes 24 and the next C and G lead to 28 and 32, so no row starts there.
    EXPECT_EQ(row_positions(20, chain.c_str(), t.get(), n30), (std::vector<int>{0, 2, 4, 6, 8, 10}));
    // The six rows are two different oligos, three times each. The result 2 therefore counts
    // oligos that recur, not the surplus copies, which would be 4.
    EXPECT_EQ(repeated_oligos({t.get()}, {n30}), 2);
    int n32 = build_library(32, 20, chain.c_str(), t.get());
    // Start 10 is missing because its oligo would need 11 letters and only 10 are left; start 9
    // needs 10 of the remaining 11 and fits.
    EXPECT_EQ(row_positions(20, chain.c_str(), t.get(), n32), (std::vector<int>{1, 2, 3, 5, 6, 7, 9}));
}

struct Parsed {
    const char *text;
    bool accepted;
};

// Only the verdict is checked, not the values stored by the parsers.
TEST(DesignOptions, TemperaturesAndLibrariesAcceptedAndRefused)
{
    // The accepted pairs are even, rise from low to high and lie within 2 to 64; they need not be
    // neighbours. The refused ones break one of these rules or do not hold exactly two numbers.
    const Parsed temperatures[] = {{"30,32", true}, {"24,26", true}, {"2,64", true}, {"62,64", true},
                                   {"64,66", false}, {"31,33", false}, {"32,30", false}, {"30,30", false},
                                   {"0,2", false},  {"30", false},    {"30,32,34", false}, {"-2,4", false},
                                   {"30,", false}};
    for (const Parsed &p : temperatures) {
        Temperatures t;
        EXPECT_EQ(parse_temperatures(p.text, t), p.accepted) << p.text;
    }
    // Window lengths run from 4 to 16. Several libraries may be listed together, but the same one
    // twice, an empty item or an unknown name refuses the whole text.
    const Parsed libraries[] = {{"isothermal", true},       {"lmer:4", true},         {"lmer:16", true},
                                {"isothermal,lmer:8,lmer:10", true}, {"lmer:3", false}, {"lmer:17", false},
                                {"lmer:", false},           {"lmer:8,lmer:8", false}, {"isothermal,", false},
                                {"standard", false},        {"", false}};
    for (const Parsed &p : libraries) {
        std::vector<LibraryChoice> l;
        EXPECT_EQ(parse_libraries(p.text, l), p.accepted) << p.text;
    }
}

// A FASTA record: header words after the name, and the letters.
struct Record {
    std::string name;
    std::map<std::string, std::string> fields;
    std::string letters;
};

// Sequence lines are joined until the next header, and lines before the first header are ignored.
// A missing final line break is harmless, since substr cuts an overlong count to what is left.
std::vector<Record> read_fasta(const std::string &text)
{
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line[0] == '>') {
            records.push_back({});
            std::size_t space = line.find(' ');
            // Without a space the count is still huge after the subtraction, so the whole rest of
            // the line becomes the name and the loop below does not run.
            records.back().name = line.substr(1, space - 1);
            while (space != std::string::npos) {
                std::size_t next = line.find(' ', space + 1);
                std::string word = line.substr(space + 1, next - space - 1);
                std::size_t eq = word.find('=');
                // A word with no equals sign is stored under itself as its own value, because npos
                // + 1 wraps round to 0.
                records.back().fields[word.substr(0, eq)] = word.substr(eq + 1);
                space = next;
            }
        } else if (!records.empty()) {
            records.back().letters += line;
        }
    }
    return records;
}

std::string sample_chain(const char *file)
{
    std::string text = read_file(std::string(SAMPLES_DIR) + "/" + file);
    // The chain is the second line. In a text with no line break, npos + 1 is 0 and the whole text
    // is taken.
    std::size_t start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// One table of `chain` whose truth file is written to `dir`; the design is
// hybridex's until the caller changes it.
TableJob truth_job(const std::string &chain, const ScratchDir &dir)
{
    TableJob job;
    // The job keeps a pointer, so the caller's string must outlive it; a temporary must not be
    // passed as `chain`.
    job.chain = &chain;
    // The test of the removal rule seeds its own draws with this number plus one, so the two must
    // change together.
    job.seed_time = 1766000000;
    job.span_limit = 2000;
    job.spectrum_path = dir.file("table.fa");
    return job;
}

struct SpectrumCase {
    const char *what;
    LibraryChoice library;
    Temperatures temperatures;
    int error_percent, negative_percent;
};

// Each case runs one table and reads its truth file back. The records are checked one by one while
// those cut from the chain are collected, and the collection is then compared with libraries built
// afresh.
TEST(SpectrumFile, DescribesTheJoinedTableRowByRow)
{
    const std::string chain = sample_chain("chain200.txt");
    const SpectrumCase cases[] = {
        {"hybridex's libraries", {LibraryKind::isothermal, 0}, {30, 32}, 10, 0},
        {"negative errors", {LibraryKind::isothermal, 0}, {30, 32}, 10, 20},
        {"other temperatures", {LibraryKind::isothermal, 0}, {34, 40}, 5, 30},
        {"lmer:8", {LibraryKind::lmer, 8}, {30, 32}, 20, 20},
    };
    ScratchDir dir;
    std::unique_ptr<WorkArea> area(new WorkArea());
    for (const SpectrumCase &c : cases) {
        SCOPED_TRACE(c.what);
        TableJob job = truth_job(chain, dir);
        job.design.library = c.library;
        job.design.temperatures = c.temperatures;
        job.design.negative_percent = c.negative_percent;
        job.error_percent = c.error_percent;
        TableResult result;
        std::string error;
        ASSERT_EQ(run_table(*area, job, result, error), 0) << error;
        std::vector<Record> records = read_fasta(read_file(job.spectrum_path));
        bool isothermal = c.library.kind == LibraryKind::isothermal;
        // Removed rows are no longer in the joined table but still have records, placed after
        // those of the joined rows.
        ASSERT_EQ(records.size(), static_cast<std::size_t>(result.joined_rows + result.removed_rows));

        // Every joined row once, in table order, with its label right.
        std::multiset<std::pair<std::string, int>> from_chain;  // (letters, position) of chain rows and removed ones
        int positives = 0;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const Record &r = records[k];
            bool joined = static_cast<int>(k) < result.joined_rows;
            SCOPED_TRACE(r.name);
            // Both numberings start at 1: with 100 joined rows, record index 99 is row100 and
            // index 100 is removed1.
            EXPECT_EQ(r.name, (joined ? "row" : "removed") + std::to_string(joined ? k + 1 : k + 1 - result.joined_rows));
            if (joined) {
                EXPECT_EQ(r.letters, letters(area->joined[k]));
            }
            const std::string &source = r.fields.at("source");
            EXPECT_EQ(source == "negative_error", !joined);
            if (isothermal) {
                int t = std::stoi(r.fields.at("temperature"));
                EXPECT_TRUE(t == c.temperatures.low || t == c.temperatures.high);
                EXPECT_EQ(oligo_temp(Cell(r.letters).c), t);
            } else {
                EXPECT_EQ(r.letters.size(), 8u);
            }
            if (source == "positive_error") {
                // A positive error was not cut from the chain, so it must carry no position and is
                // left out of the comparison with the library.
                EXPECT_EQ(r.fields.count("position"), 0u);
                ++positives;
                continue;
            }
            // Positions in the file count from 1, those of row_positions from 0; hence the
            // subtraction here and in the insert below.
            int position = std::stoi(r.fields.at("position"));
            EXPECT_EQ(chain.substr(static_cast<std::size_t>(position - 1), r.letters.size()), r.letters);
            from_chain.insert({r.letters, position - 1});
        }
        // error_count is the size of one error table; the isothermal design has one for each of
        // its two temperatures, the other design a single one.
        EXPECT_EQ(positives, (isothermal ? 2 : 1) * result.error_count);
        // The chain rows and the removed ones are the whole library as cut.
        std::multiset<std::pair<std::string, int>> library;
        Table t(new OligoRow[TABLE_ROWS]);
        std::vector<int> targets = {c.temperatures.low, c.temperatures.high};
        for (int target : targets) {
            int n = isothermal ? build_library(target, static_cast<int>(chain.size()), chain.c_str(), t.get())
                               : build_standard_library(8, static_cast<int>(chain.size()), chain.c_str(), t.get());
            std::vector<int> at = row_positions(static_cast<int>(chain.size()), chain.c_str(), t.get(), n);
            for (int r = 0; r < n; ++r)
                library.insert({letters(t[r]), at[static_cast<std::size_t>(r)]});
            // Windows of fixed length do not depend on the temperature, so a second pass would
            // enter the same library twice.
            if (!isothermal)
                break;
        }
        // Multisets keep count, so a record that is missing or written twice shows up even when
        // its letters occur elsewhere in the chain.
        EXPECT_EQ(from_chain, library);
        // The share is rounded down for each library before adding. At 20 %, libraries of 37 and
        // 29 rows lose 7 + 5 = 12, whereas 66 rows taken together would lose 13.
        EXPECT_EQ(result.removed_rows, isothermal ? c.negative_percent * result.library_low / 100 +
                                                         c.negative_percent * result.library_high / 100
                                                   : c.negative_percent * result.library_low / 100);
    }
}


// The removal rule as the manual page states it: seeded with the seed
// time + 1 after the error tables, the low library's rows drawn first, then
// the high library's from the same sequence.
TEST(SpectrumFile, RemovedRowsFollowTheDocumentedRule)
{
    const std::string chain = sample_chain("chain200.txt");
    const int length = static_cast<int>(chain.size());
    ScratchDir dir;
    std::unique_ptr<WorkArea> area(new WorkArea());
    TableJob job = truth_job(chain, dir);
    job.design.negative_percent = 30;
    job.error_percent = 10;
    TableResult result;
    std::string error;
    ASSERT_EQ(run_table(*area, job, result, error), 0) << error;
    std::vector<std::pair<int, std::string>> written;  // (position, temperature) of the removed records
    for (const Record &r : read_fasta(read_file(job.spectrum_path)))
        if (r.fields.at("source") == "negative_error")
            written.push_back({std::stoi(r.fields.at("position")) - 1, r.fields.at("temperature")});

    std::vector<std::pair<int, std::string>> expected;
    Table low(new OligoRow[TABLE_ROWS]), high(new OligoRow[TABLE_ROWS]);
    int n_low = build_library(30, length, chain.c_str(), low.get());
    int n_high = build_library(32, length, chain.c_str(), high.get());
    // Positions must be taken before any removal: remove_rows moves the remaining rows up, after
    // which a row index no longer leads to its original place.
    std::vector<int> at_low = row_positions(length, chain.c_str(), low.get(), n_low);
    std::vector<int> at_high = row_positions(length, chain.c_str(), high.get(), n_high);
    std::vector<int> removed;
    // Seeded once for both libraries. Seeding again before the high one, or swapping the two
    // calls, would pick other rows.
    random_seed(1766000000 + 1);
    remove_rows(30, n_low, low.get(), removed);
    for (int r : removed)
        expected.push_back({at_low[static_cast<std::size_t>(r)], "30"});
    // `removed` is used again without clearing, so this call has to replace the low library's
    // indices rather than add to them.
    remove_rows(30, n_high, high.get(), removed);
    for (int r : removed)
        expected.push_back({at_high[static_cast<std::size_t>(r)], "32"});
    // Compared as ordered lists, so the file must also keep the low library's removed rows before
    // the high one's, each in table order.
    EXPECT_EQ(written, expected);
    EXPECT_EQ(static_cast<int>(expected.size()), 30 * n_low / 100 + 30 * n_high / 100);
}

}  // namespace
