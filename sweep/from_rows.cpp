// Summaries and plots of existing rows files. A row holds what its
// summary needs: compatibility printed with two decimals gives back the
// count of agreeing positions (a chain has at most 5000 letters, so the
// shares lie at least 0.02 apart) and with it the very float; identity is
// computed again from the edit distance and the two lengths; the plot's
// chance levels follow from sweep_seed and the chain lengths. What --window
// left out is not in the rows, so such a summary holds no notes.
#include "from_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "compatibility.h"
#include "csv.h"
#include "csv_reader.h"
#include "measures.h"
#include "oligo.h"
#include "output_file.h"
#include "sweep.h"

namespace {

// Turns existing rows files into summary groups and writes them as a CSV summary, a plot or both.
// RowsReader works in three steps that must run in order: read_all parses each row and checks it
// against values it can compute again, check_tables sorts the rows and checks that they make up
// one whole sweep, and summary feeds them to a SummaryBuilder. The steps share rows_. The first
// row sets the seed and the table count, and the first table sets the methods, repetitions and
// seed gap that later tables must repeat. A failed check fills `error` and ends the run before
// output is opened.
constexpr long long ROWS_LIMIT = 20000000;  // about 2 GB held

// Shares of agreeing positions of a chain lie 100 / length apart: more than
// twice the 0.005 that two decimals may be off, for every chain length.
static_assert(CHAIN_CAPACITY < 10000, "compatibility's two decimals must give back its count");

// The columns read, by name; the rows' other columns are not needed.
enum Field {
    // These values index FIELD_NAMES, RowsReader's columns_ and the parsed numbers in read_row;
    // FIELDS, kept last, is their count.
    CHAIN, CHAIN_LENGTH, ERROR_PERCENT, SEED_TIME, REPETITION, SEQUENCED_LENGTH, COMPATIBILITY, EDIT_DISTANCE,
    IDENTITY, EXACT, NEGATIVE_PERCENT, LIBRARY, TEMPERATURES, REPEATED_OLIGOS, METHOD, SWEEP_SEED, DETERMINED,
    TABLE, SWEEP_TABLES, NG50, WRONG_CONTIGS, FIELDS
};
// Must follow the order of Field. The assertion below compares only the counts, so two names
// swapped here would read the wrong columns without a compile error.
const char *const FIELD_NAMES[] = {
    "chain", "chain_length", "error_percent", "seed_time", "repetition", "sequenced_length", "compatibility",
    "edit_distance", "identity", "exact", "negative_percent", "library", "temperatures", "repeated_oligos",
    "method", "sweep_seed", "determined", "table", "sweep_tables", "ng50", "wrong_contigs"};
static_assert(sizeof FIELD_NAMES / sizeof FIELD_NAMES[0] == FIELDS, "every field read has its column's name");

// SweepRow::verdict is an index into this list; 0 stands for an empty field.
const char *const VERDICTS[] = {"", "yes", "no", "unknown"};

// One row, as much of it as the summary and the checks need.
struct SweepRow {
    // Index into the reader's paths_.
    int file = 0;
    long line = 0;
    long long record = 0;  // the row's place among its file's rows
    long long table = 0, seed_time = 0;
    int chain = 0, chain_length = 0, error_percent = 0, negative_percent = 0;
    // `library` is the label's index in library_labels_, numbered as first read; summary renumbers
    // it.
    int library = 0, repetition = 0, repeated = 0, verdict = 0;
    const RebuildMethod *method = nullptr;
    float compatibility = 0;
    double identity = 0;
    bool exact = false;
    bool contigs = false;  // the method gives contigs: the two below are read
    int ng50 = 0, wrong_contigs = 0;
};

// A whole decimal number from 0 to `most`, digits alone.
bool whole_number(const std::string &text, long long most, long long &value)
{
    // Eighteen digits at most stay below the largest long long, so stoll cannot throw for range;
    // the digit test also refuses signs and blanks.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoll(text);
    return value <= most;
}

// The float hybridex printed as "D.DD", from the count of agreeing
// positions it stands for; false when no count of `length` gives it.
bool recover_compatibility(const std::string &text, int length, float &value)
{
    std::size_t point = text.find('.');
    long long whole = 0, hundredths = 0;
    // Exactly two digits must follow the point: "66.7" and "66.670" are both refused.
    if (point == std::string::npos || text.size() != point + 3 || !whole_number(text.substr(0, point), 100, whole) ||
        !whole_number(text.substr(point + 1), 99, hundredths))
        return false;
    // Without letters there is nothing to divide by, so only "0.00" can stand.
    if (length < 1) {
        value = 0.0f;
        return text == "0.00";
    }
    // Undoes the percentage. For "66.67" and 3 letters, 6667 * 3 / 10000 is 2.0001, which rounds
    // to 2 matches.
    long long matches = std::llround((whole * 100 + hundredths) * static_cast<double>(length) / 10000.0);
    // Text such as "100.99" can round to more matches than there are letters: 202 of 200.
    if (matches > length)
        return false;
    value = compatibility_of_matches(static_cast<int>(matches), length);
    // Printing the value again catches text that merely lies near a share: "66.70" of 3 letters
    // also rounds to 2 matches, but 2 of 3 prints as 66.67.
    return fixed(value, 2) == text;
}

// Holds the rows of all files at once, because the checks for missing, repeated and overlapping
// tables need them sorted together. Each step relies on what the one before has established, so a
// reader that returned false must not be used further.
class RowsReader {
public:
    explicit RowsReader(const std::vector<std::string> &paths) : paths_(paths) {}
    bool read_all(std::string &error);
    bool check_tables(std::string &error);
    RowsSummary summary() const;

private:
    bool read_file(int file, std::string &error);
    bool read_header(int file, CsvReader &reader, std::string &error);
    bool read_row(int file, long line, const std::vector<std::string> &fields, std::string &error);
    bool same_sweep(const SweepRow &row, std::string &error) const;
    bool check_table(std::size_t begin, std::size_t end, std::string &error);
    std::string at(const SweepRow &row) const { return paths_[row.file] + " line " + std::to_string(row.line); }
    int chain_id(const std::string &name);

    // A reference, so the caller's vector must outlive the reader.
    const std::vector<std::string> &paths_;
    std::vector<std::string> header_;
    // -1 until the first header has been accepted; later headers are compared with that file's.
    int header_file_ = -1;
    // Where each Field lies in the header, which lets the columns stand in any order.
    std::size_t columns_[FIELDS] = {};
    std::vector<SweepRow> rows_;
    // Both are taken from the first row read, and each later row must agree with them.
    long long sweep_tables_ = 0, seed_ = 0;
    std::map<std::string, int> chains_;
    std::vector<std::string> library_labels_, temperatures_;
    std::vector<const RebuildMethod *> methods_;  // the order of a table's rows
    std::vector<std::pair<const RebuildMethod *, int>> table_rows_;  // method and repetition of each row of a table
    // 0 until the first table is checked. An accepted table has a seed_time above the seed and a
    // multiple of its table number away, so the gap is then at least 1.
    long long spacing_ = 0;
};

// Stops at the first file that fails. At least one path is required, since the message for empty
// input names the first. Refusing input without rows here lets the later steps use the first and
// last row freely.
bool RowsReader::read_all(std::string &error)
{
    for (std::size_t f = 0; f < paths_.size(); ++f)
        if (!read_file(static_cast<int>(f), error))
            return false;
    if (rows_.empty()) {
        error = paths_.front() + (paths_.size() > 1 ? " and the other files" : "") + ": no rows to summarize";
        return false;
    }
    return true;
}

// The first file's header decides where the columns are; every other file must repeat it in full,
// unread columns included, because columns_ is applied to all files.
bool RowsReader::read_header(int file, CsvReader &reader, std::string &error)
{
    std::vector<std::string> header;
    int got = reader.next(header, error);
    if (got < 0)
        return false;
    if (got == 0) {
        error = paths_[file] + ": empty; a rows file starts with its header row";
        return false;
    }
    if (header_file_ < 0) {
        for (int f = 0; f < FIELDS; ++f) {
            auto found = std::find(header.begin(), header.end(), FIELD_NAMES[f]);
            if (found == header.end()) {
                error = paths_[file] + ": the header row has no column " + FIELD_NAMES[f] +
                        "; the summary is rebuilt from rows of this hybridex-sweep, which have it";
                return false;
            }
            columns_[f] = static_cast<std::size_t>(found - header.begin());
        }
        header_ = header;
        header_file_ = file;
        return true;
    }
    // Runs to the longer header's end, so a column missing from either side counts as a
    // difference.
    for (std::size_t c = 0; c < std::max(header.size(), header_.size()); ++c)
        if (c >= header.size() || c >= header_.size() || header[c] != header_[c]) {
            error = paths_[file] + ": its columns differ from those of " + paths_[header_file_] + ": column " +
                    std::to_string(c + 1) + " is " + (c < header.size() ? "'" + header[c] + "'" : "missing") +
                    ", there " + (c < header_.size() ? "'" + header_[c] + "'" : "missing");
            return false;
        }
    return true;
}

bool RowsReader::read_file(int file, std::string &error)
{
    CsvReader reader;
    if (!reader.open(paths_[file], error) || !read_header(file, reader, error))
        return false;
    std::vector<std::string> fields;
    for (;;) {
        int got = reader.next(fields, error);
        // 0 is the regular end of the file and gives true; -1 gives false with the reader's own
        // message.
        if (got <= 0)
            return got == 0;
        // Counts the rows of all files so far, and is tested before the row is parsed and stored.
        if (static_cast<long long>(rows_.size()) >= ROWS_LIMIT) {
            error = paths_[file] + " line " + std::to_string(reader.record_line()) + ": more than " +
                    std::to_string(ROWS_LIMIT) + " rows in the files given; summarize fewer at once";
            return false;
        }
        if (!read_row(file, reader.record_line(), fields, error))
            return false;
    }
}

// Numbers chain names from 0 in the order met. emplace leaves a known name's number as it is, so
// after two distinct names a third gets 2 and keeps it in later files.
int RowsReader::chain_id(const std::string &name)
{
    return chains_.emplace(name, static_cast<int>(chains_.size())).first->second;
}

// Parses one record into a SweepRow and appends it. Number columns come first, because the later
// checks compute compatibility and identity from them and compare the results with the printed
// text. The first fault ends the reading of all files.
bool RowsReader::read_row(int file, long line, const std::vector<std::string> &fields, std::string &error)
{
    std::string where = paths_[file] + " line " + std::to_string(line);
    // Must precede every field lookup, since columns_ holds positions that are valid only for
    // records as wide as the header.
    if (fields.size() != header_.size()) {
        error = where + ": " + std::to_string(fields.size()) + " fields, but the header has " +
                std::to_string(header_.size());
        return false;
    }
    auto field = [&](Field f) -> const std::string & { return fields[columns_[f]]; };
    // Returns false each time, so a check can return its result directly.
    auto refuse = [&](Field f, const std::string &why) {
        error = where + ", column " + std::to_string(columns_[f] + 1) + " (" + FIELD_NAMES[f] + "): '" + field(f) +
                "' " + why;
        return false;
    };
    SweepRow row;
    row.file = file;
    row.line = line;
    // Starts at 0 for each file and rises by one per row. It relies on files being read one after
    // another, and check_table uses it to find rows that sorting has brought together from
    // separate places.
    row.record = rows_.empty() || rows_.back().file != file ? 0 : rows_.back().record + 1;
    long long n[FIELDS] = {};
    // Each number column with the largest value a sweep writes in it.
    const std::pair<Field, long long> numbers[] = {
        {CHAIN_LENGTH, CHAIN_CAPACITY}, {ERROR_PERCENT, 99}, {SEED_TIME, 4294967295LL}, {REPETITION, 1000000},
        {SEQUENCED_LENGTH, CHAIN_CAPACITY}, {EDIT_DISTANCE, CHAIN_CAPACITY}, {EXACT, 1}, {NEGATIVE_PERCENT, 99},
        {REPEATED_OLIGOS, 1000000000}, {SWEEP_SEED, 4294967295LL}, {TABLE, 100000000}, {SWEEP_TABLES, 100000000}};
    for (const auto &number : numbers)
        if (!whole_number(field(number.first), number.second, n[number.first]))
            return refuse(number.first, "is not a whole number from 0 to " + std::to_string(number.second));
    // The contig columns are empty for a method without contigs.
    row.contigs = !field(NG50).empty() || !field(WRONG_CONTIGS).empty();
    // One filled contig column makes both required, because an empty text is not a whole number.
    for (Field f : {NG50, WRONG_CONTIGS})
        if (row.contigs && !whole_number(field(f), CHAIN_CAPACITY, n[f]))
            return refuse(f, "is not a whole number from 0 to " + std::to_string(CHAIN_CAPACITY));
    row.ng50 = static_cast<int>(n[NG50]);
    row.wrong_contigs = static_cast<int>(n[WRONG_CONTIGS]);
    row.table = n[TABLE];
    row.seed_time = n[SEED_TIME];
    row.chain_length = static_cast<int>(n[CHAIN_LENGTH]);
    row.error_percent = static_cast<int>(n[ERROR_PERCENT]);
    row.negative_percent = static_cast<int>(n[NEGATIVE_PERCENT]);
    row.repetition = static_cast<int>(n[REPETITION]);
    row.repeated = static_cast<int>(n[REPEATED_OLIGOS]);
    row.exact = n[EXACT] == 1;
    // Table numbers start at 1; check_table divides by the number and relies on it not being 0.
    if (n[TABLE] < 1 || n[TABLE] > n[SWEEP_TABLES])
        return refuse(TABLE, "is no table of the sweep's " + field(SWEEP_TABLES));
    if (!recover_compatibility(field(COMPATIBILITY), row.chain_length, row.compatibility))
        return refuse(COMPATIBILITY, "is no share of agreeing positions of " + field(CHAIN_LENGTH) + " letters");
    int measured = reported_length(static_cast<int>(n[SEQUENCED_LENGTH]), row.chain_length);
    // Computed again because the printed value has only six decimals; the summary gets the full
    // double, and the column serves only to check it.
    row.identity = identity_of(static_cast<int>(n[EDIT_DISTANCE]), measured, row.chain_length);
    if (fixed(row.identity, 6) != field(IDENTITY))
        return refuse(IDENTITY, "is not 1 - edit_distance / the longer length (" + fixed(row.identity, 6) + ")");
    // Methods are compared by pointer from here on, both in the table pattern and in the list of
    // methods.
    row.method = rebuild_method_named(field(METHOD));
    if (row.method == nullptr)
        return refuse(METHOD, "is no method of " + rebuild_method_names());
    auto verdict = std::find(std::begin(VERDICTS), std::end(VERDICTS), field(DETERMINED));
    if (verdict == std::end(VERDICTS))
        return refuse(DETERMINED, "is none of yes, no, unknown or empty");
    row.verdict = static_cast<int>(verdict - std::begin(VERDICTS));
    // The temperatures of a new label are stored at the same index, so the comparison below can
    // fail only for a label seen before.
    auto label = std::find(library_labels_.begin(), library_labels_.end(), field(LIBRARY));
    if (label == library_labels_.end()) {
        library_labels_.push_back(field(LIBRARY));
        temperatures_.push_back(field(TEMPERATURES));
        label = library_labels_.end() - 1;
    }
    row.library = static_cast<int>(label - library_labels_.begin());
    if (temperatures_[static_cast<std::size_t>(row.library)] != field(TEMPERATURES))
        return refuse(TEMPERATURES, "differs from the temperatures of the library's earlier rows");
    row.chain = chain_id(field(CHAIN));
    if (rows_.empty()) {
        seed_ = n[SWEEP_SEED];
        sweep_tables_ = n[SWEEP_TABLES];
    }
    rows_.push_back(row);
    if (n[SWEEP_SEED] != seed_)
        return refuse(SWEEP_SEED, "differs from the sweep_seed " + std::to_string(seed_) + " of " +
                                      at(rows_.front()) + ": rows of another sweep");
    if (n[SWEEP_TABLES] != sweep_tables_)
        return refuse(SWEEP_TABLES, "differs from the sweep_tables " + std::to_string(sweep_tables_) + " of " +
                                        at(rows_.front()) + ": rows of another sweep");
    return true;
}

// Gives "table 3" for 3 and 3, and "tables 3 to 5" for 3 and 5.
std::string table_words(long long first, long long last)
{
    return first == last ? "table " + std::to_string(first)
                         : "tables " + std::to_string(first) + " to " + std::to_string(last);
}

// Rows [begin, end) are those of one table, in the order read.
bool RowsReader::check_table(std::size_t begin, std::size_t end, std::string &error)
{
    // check_tables calls this in rising table order and never with an empty range, so the first
    // row exists and can serve as the model for the others.
    const SweepRow &first = rows_[begin];
    std::string table = "table " + std::to_string(first.table);
    if (spacing_ == 0) {
        // The first table sets the gap of seed times and the rows a table has.
        spacing_ = (first.seed_time - seed_) / first.table;
        // The first table checked is table 1, because check_tables refuses a gap before it. With
        // seed 7 and seed_time 107 the gap becomes 100.
        if (first.seed_time <= seed_ || (first.seed_time - seed_) % first.table != 0) {
            error = at(first) + ": seed_time " + std::to_string(first.seed_time) + " is not that of " + table +
                    " of a sweep of seed " + std::to_string(seed_);
            return false;
        }
        // Records the order of methods and repetitions that every later table must repeat row by
        // row; methods_ keeps each method once, in order of first appearance.
        for (std::size_t r = begin; r < end; ++r) {
            table_rows_.emplace_back(rows_[r].method, rows_[r].repetition);
            if (std::find(methods_.begin(), methods_.end(), rows_[r].method) == methods_.end())
                methods_.push_back(rows_[r].method);
        }
    }
    // With seed 7 and a gap of 100, table 3 must have seed_time 307.
    if (first.seed_time != seed_ + first.table * spacing_) {
        error = at(first) + ": seed_time " + std::to_string(first.seed_time) + " of " + table + " is not seed " +
                std::to_string(seed_) + " + " + std::to_string(first.table) + " * " + std::to_string(spacing_) +
                " as the first table's: rows of another sweep";
        return false;
    }
    for (std::size_t r = begin; r < end; ++r) {
        const SweepRow &row = rows_[r];
        // Sorting puts rows of one table side by side even when they come from two files, so a
        // change of file within the range means both hold the table.
        if (row.file != first.file) {
            error = paths_[row.file] + " and " + paths_[first.file] + " both hold " + table + " (seed_time " +
                    std::to_string(first.seed_time) + "): the shards overlap";
            return false;
        }
        // Rows that stood together in the file have consecutive places. A jump means that other
        // rows lay between them, which the sort has hidden.
        if (row.record != first.record + static_cast<long long>(r - begin)) {
            error = at(row) + ": " + table + " again, after other rows; its rows start at line " +
                    std::to_string(first.line);
            return false;
        }
        // The summary groups rows by these values, so a table that mixed them would be spread over
        // several cells.
        if (row.chain != first.chain || row.chain_length != first.chain_length || row.library != first.library ||
            row.error_percent != first.error_percent || row.negative_percent != first.negative_percent ||
            row.seed_time != first.seed_time) {
            error = at(row) + ": a row of " + table + " whose chain, library, percentages or seed_time differ "
                    "from those of its first row, line " + std::to_string(first.line);
            return false;
        }
        std::size_t k = r - begin;
        // The size test comes first, so a table with too many rows is refused without reading past
        // the end of the pattern.
        if (k >= table_rows_.size() || table_rows_[k] != std::make_pair(row.method, row.repetition)) {
            error = at(row) + ": " + table + " has rows of other methods or repetitions than the first table's "
                    "(method " + row.method->name + ", repetition " + std::to_string(row.repetition) + ")";
            return false;
        }
    }
    // The loop has matched each row present against the pattern, so a different count here means
    // that rows at the end are absent.
    if (end - begin != table_rows_.size()) {
        error = at(rows_[end - 1]) + ": " + table + " ends after " + std::to_string(end - begin) + " of its " +
                std::to_string(table_rows_.size()) + " rows: the file was cut short";
        return false;
    }
    return true;
}

// Confirms that tables 1 to sweep_tables_ are all present, each in one piece, whatever order the
// files were given in. It reorders rows_, and both check_table and summary depend on that order.
bool RowsReader::check_tables(std::string &error)
{
    // Tables in the sweep's order, each table's rows as read.
    std::stable_sort(rows_.begin(), rows_.end(), [](const SweepRow &a, const SweepRow &b) {
        // The file breaks ties between equal table numbers; the stable sort then keeps rows of one
        // file in the order read, which the place and pattern checks need.
        return a.table != b.table ? a.table < b.table : a.file < b.file;
    });
    long long expected = 1;
    for (std::size_t begin = 0; begin < rows_.size();) {
        std::size_t end = begin;
        while (end < rows_.size() && rows_[end].table == rows_[begin].table)
            ++end;
        // Table numbers rise from group to group, so a mismatch can only be a gap: if 4 is
        // expected and 7 comes next, tables 4 to 6 are reported.
        if (rows_[begin].table != expected) {
            error = table_words(expected, rows_[begin].table - 1) + " of the sweep's " +
                    std::to_string(sweep_tables_) + " are in none of the files (a shard missing?); the next, " +
                    "table " + std::to_string(rows_[begin].table) + ", is in " + paths_[rows_[begin].file];
            return false;
        }
        if (!check_table(begin, end, error))
            return false;
        expected = rows_[begin].table + 1;
        begin = end;
    }
    // Catches tables missing at the end, which the loop cannot see. If table 8 is the last of 10,
    // `expected` is 9 and tables 9 to 10 are reported.
    if (expected <= sweep_tables_) {
        error = table_words(expected, sweep_tables_) + " of the sweep's " + std::to_string(sweep_tables_) +
                " are in none of the files (a shard missing?); table " + std::to_string(expected - 1) + " is in " +
                paths_[rows_.back().file];
        return false;
    }
    // Repetitions R set the gap of seed times, as the sweep chose it.
    int repetitions = 0;
    // The highest repetition among the methods that run once per repetition is taken as the
    // sweep's R. When the table has no such method R stays 0, and the gap is not compared with
    // table_spacing.
    for (const auto &r : table_rows_)
        if (r.first->per_repetition)
            repetitions = std::max(repetitions, r.second);
    if (repetitions > 0 && spacing_ != table_spacing(repetitions)) {
        error = at(rows_.front()) + ": seed times " + std::to_string(spacing_) + " apart, not " +
                std::to_string(table_spacing(repetitions)) + " as a sweep of " + std::to_string(repetitions) +
                " repetitions has them";
        return false;
    }
    return true;
}

// Feeds the sorted rows to the builder in the sweep's order. It needs check_tables to have
// succeeded, which fills methods_ and ensures that each row's method is in it.
RowsSummary RowsReader::summary() const
{
    // Libraries are numbered in the sweep's order: the order of their first
    // tables, which the sort has put first.
    std::vector<int> library_order(library_labels_.size(), -1);
    std::vector<std::string> labels, temperatures;
    for (const SweepRow &row : rows_)
        if (library_order[static_cast<std::size_t>(row.library)] < 0) {
            // Maps a number given while reading to one in table order. If the first file read
            // holds later tables with library B and the second holds table 1 with A, B was read as
            // 0 and A as 1, but A becomes 0 here.
            library_order[static_cast<std::size_t>(row.library)] = static_cast<int>(labels.size());
            labels.push_back(library_labels_[static_cast<std::size_t>(row.library)]);
            temperatures.push_back(temperatures_[static_cast<std::size_t>(row.library)]);
        }
    SummaryBuilder builder(labels, temperatures, methods_);
    for (const SweepRow &row : rows_) {
        // The search finds its method, because every table was matched against the first one's
        // pattern, from which methods_ was built.
        int method = static_cast<int>(std::find(methods_.begin(), methods_.end(), row.method) - methods_.begin());
        SummaryCell cell{row.chain_length, library_order[static_cast<std::size_t>(row.library)], row.error_percent,
                         row.negative_percent, method};
        builder.add_chain(cell, row.chain, row.repeated);
        builder.add(cell, row.compatibility, row.identity, row.exact);
        // Rows with empty contig columns are left out, so their default zeros do not enter the
        // contig figures as measurements.
        if (row.contigs)
            builder.add_contigs(cell, row.ng50, row.wrong_contigs);
        // Each row is passed as a single rebuild, with 1 or 0 of it exact.
        builder.add_determined(cell, row.chain, VERDICTS[row.verdict], row.exact ? 1 : 0, 1);
    }
    RowsSummary summary;
    summary.seed = seed_;
    summary.groups = builder.groups();
    return summary;
}

// Prints the message and returns the exit code, so that callers can report and leave in one
// statement.
int input_failure(const std::string &message)
{
    std::fprintf(stderr, "hybridex-sweep: %s\n", message.c_str());
    return EXIT_RUN_FAILED;
}

}  // namespace

// check_tables runs only when read_all has succeeded, as it needs at least one row. On failure
// `summary` is left as the caller passed it.
bool summarize_row_files(const std::vector<std::string> &paths, RowsSummary &summary, std::string &error)
{
    RowsReader reader(paths);
    if (!reader.read_all(error) || !reader.check_tables(error))
        return false;
    summary = reader.summary();
    return true;
}

// Reads and checks all input before opening an output, then writes whichever of the summary and
// the plot has a path. Returns 0, or the failure code after printing the message.
int run_from_rows(const SweepOptions &o)
{
    RowsSummary rows;
    std::string error;
    if (!summarize_row_files(o.from_rows, rows, error))
        return input_failure(error);
    if (!o.summary.empty()) {
        OutputFile summary_file;
        if (!summary_file.open(o.summary, error))
            return input_failure(error);
        summary_file.write(summary_csv(rows.groups));
        // Committed before the plot is drawn, so a failing plot does not hold back the summary
        // although the run reports failure.
        if (!summary_file.commit(error))
            return input_failure(error);
    }
    // plot_summary is called only when a plot path is given, and a result other than 0 counts as
    // failure.
    if (!o.plot.empty() && plot_summary(o.plot, rows.seed, rows.groups, error) != 0)
        return input_failure(error);
    return 0;
}
