// Summaries and plots from rows already written: a sweep's shards put
// together give the whole sweep's files byte for byte, and rows that are
// not every table of one sweep exactly once are refused, with nothing
// written; the CSV reader beneath.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "csv_reader.h"
#include "sweep_support.h"

namespace {

// Runs the sweep program in scratch folders and compares the files it leaves behind. One test
// writes each design whole and as shards, then merges the shards with --from-rows and wants equal
// bytes. The refusal tests share one folder of good and mangled shards, built once before them, so
// a case must leave that folder as it found it. The last test drives CsvReader directly on short
// texts, record by record until it reports an end or a fault.
const std::string C61 = std::string(SAMPLES_DIR) + "/chain61.txt";

// The shell's exit status is the answer: 0 when the command is found. Its output is thrown away,
// so nothing mixes with the test's own.
bool have_gnuplot()
{
    return std::system("command -v gnuplot >/dev/null 2>&1") == 0;
}

// `a` is a copy, so the caller's list stays as it was and one base list can serve several designs.
// The order is kept, a before b, because an option must stand directly before its values.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string shard(int i, int n)
{
    return std::to_string(i) + "/" + std::to_string(n);
}

// Shards written as part-1.csv ... part-N.csv in `dir`.
void write_shards(const std::vector<std::string> &design, int n, const ScratchDir &dir, const std::string &prefix = "part-")
{
    // Shards count from 1: for n = 3 the program is given 1/3, 2/3 and 3/3, and writes the file
    // with the same number.
    for (int i = 1; i <= n; ++i) {
        SweepRun r = run_sweep_program(
            joined(design, {"--shard", shard(i, n), "--out", prefix + std::to_string(i) + ".csv"}), dir.path());
        // ASSERT returns from the function it stands in, which is why this helper is void. It ends
        // only the helper; the calling test carries on.
        ASSERT_EQ(r.run.status, 0) << r.err;
    }
}

// `shards` is the N of --shard I/N, and `order` names each shard from 1 to N exactly once.
struct Design {
    const char *what;
    std::vector<std::string> args;
    int shards;
    std::vector<int> order;  // the shards as given to --from-rows
};

TEST(SweepFromRows, ShardsPutTogetherGiveTheWholeSweepsSummaryAndPlot)
{
    // The fixed seed is what makes the whole run and the shard runs comparable: both draw the same
    // tables.
    const std::vector<std::string> base = {"--chain", C61, "--random", "2", "--length", "100,200", "--errors",
                                           "0:40:20", "--tables", "2", "--repetitions", "3", "--seed", "41",
                                           "--quiet"};
    const Design designs[] = {
        {"walks", base, 3, {1, 2, 3}},
        {"walks and graph, negative errors, shards in another order",
         joined(base, {"--method", "walk,graph", "--negative", "0,20"}), 3, {3, 1, 2}},
        // The summary numbers libraries in the sweep's order, not by name.
        {"two libraries", joined(base, {"--library", "lmer:8,isothermal", "--temperatures", "30,36"}), 3, {2, 3, 1}},
        // Shard 1 of 3 of two tables holds none: a header alone.
        {"more shards than tables", {"--chain", C61, "--errors", "10", "--tables", "2", "--repetitions", "2",
                                     "--seed", "3", "--quiet"}, 3, {1, 2, 3}},
    };
    bool plot = have_gnuplot();
    // Without gnuplot no plot is asked for, and the summaries are still compared.
    std::vector<std::string> outputs = {"--summary", "summary.csv"};
    if (plot)
        outputs = joined(outputs, {"--plot", "plot.svg"});
    for (const Design &d : designs) {
        SCOPED_TRACE(d.what);
        // A pair of new folders for each design, so that both runs can use the same output names
        // and no file of an earlier design is mistaken for a new one.
        ScratchDir whole, parts;
        // The reference: rows, summary and plot from a single run over the full design.
        SweepRun w = run_sweep_program(joined(d.args, joined(outputs, {"--out", "rows.csv"})), whole.path());
        ASSERT_EQ(w.run.status, 0) << w.err;
        write_shards(d.args, d.shards, parts);
        // The files follow --from-rows in the design's order, {3, 1, 2} giving part-3, part-1,
        // part-2, so the result must not depend on the order on the command line.
        std::vector<std::string> args = {"--from-rows"};
        for (int i : d.order)
            args.push_back("part-" + std::to_string(i) + ".csv");
        SweepRun merged = run_sweep_program(joined(args, outputs), parts.path());
        ASSERT_EQ(merged.run.status, 0) << merged.err;
        // The merge is not given --quiet, so this checks that a good merge prints nothing to
        // standard error of its own accord.
        EXPECT_EQ(merged.err, "");
        EXPECT_EQ(read_file(parts.file("summary.csv")), read_file(whole.file("summary.csv")));
        if (plot) {
            // The plot's script is compared as well as the picture, which shows whether a
            // difference comes from the data or from the drawing.
            EXPECT_EQ(read_file(parts.file("plot.gp")), read_file(whole.file("plot.gp")));
            EXPECT_EQ(read_file(parts.file("plot.svg")), read_file(whole.file("plot.svg")));
        }
        // The whole sweep's own rows give its summary too.
        SweepRun again = run_sweep_program({"--from-rows", "rows.csv", "--summary", "again.csv"}, whole.path());
        ASSERT_EQ(again.run.status, 0) << again.err;
        // The second summary has a name of its own, so the first is still there to compare with.
        EXPECT_EQ(read_file(whole.file("again.csv")), read_file(whole.file("summary.csv")));
    }
}

// Status 1 stands for input files that are refused, status 2 for a command line that is refused.
// Each part of `message` must be found, in whatever order.
struct Refusal {
    const char *what;
    std::vector<std::string> files;  // given to --from-rows, in `dir`
    std::vector<std::string> more;   // the outputs and other options
    int status;
    std::vector<std::string> message;  // parts of standard error
};

// Rows of one sweep of ten tables in three shards (tables 1-3, 4-6, 7-10)
// and in two (1-5, 6-10), and of another sweep, mangled copies among them.
class SweepFromRowsRefusals : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because the many program runs here would be
    // slow to repeat.
    static void SetUpTestSuite()
    {
        dir_ = new ScratchDir();
        const std::vector<std::string> design = {"--chain", C61, "--errors", "0,20", "--tables", "5",
                                                 "--repetitions", "2", "--quiet"};
        write_shards(joined(design, {"--seed", "7"}), 3, *dir_, "p");
        // The same seed cut in two: the tables are those of the p files, but the borders differ,
        // so half2.csv overlaps p2.csv at table 6.
        write_shards(joined(design, {"--seed", "7"}), 2, *dir_, "half");
        write_shards(joined(design, {"--seed", "8"}), 3, *dir_, "other");
        write_shards(joined(design, {"--seed", "7", "--method", "walk,graph"}), 3, *dir_, "graph");
        std::string p3 = read_file(dir_->file("p3.csv"));
        // The 2 steps over the carriage return and line feed: the header keeps its line end, and
        // the rest starts at the first row.
        std::size_t header_end = p3.find("\r\n") + 2;
        std::string header = p3.substr(0, header_end);
        std::string renamed = header;
        // Only the name of one column changes; the number of columns and the rows below stay as
        // they were.
        renamed.replace(renamed.find("identity"), 8, "identidad");
        write_file(dir_->file("renamed.csv"), renamed + p3.substr(header_end));
        write_file(dir_->file("cut.csv"), p3.substr(0, p3.size() - 20));
        std::string without_last_row = p3.substr(0, p3.size() - 2);
        write_file(dir_->file("row_lost.csv"), p3.substr(0, without_last_row.rfind("\r\n") + 2));
        std::string p1 = read_file(dir_->file("p1.csv"));
        write_file(dir_->file("twice.csv"), p1 + p1.substr(p1.find("\r\n") + 2));
        std::string letter = p3;
        // The search starts after the header, so it is a row that changes. The digit 0 becomes the
        // letter O and the length stays the same.
        letter.replace(letter.find(",20,", header_end), 4, ",2O,");
        write_file(dir_->file("letter.csv"), letter);
        write_file(dir_->file("empty.csv"), "");
        write_file(dir_->file("header.csv"), header);
    }
    static void TearDownTestSuite() { delete dir_; }
    // Static because SetUpTestSuite is, and a pointer so that the folder is made there and not
    // before main starts.
    static ScratchDir *dir_;
};
ScratchDir *SweepFromRowsRefusals::dir_ = nullptr;

TEST_F(SweepFromRowsRefusals, EachWritesNothingAndNamesTheFile)
{
    // A full and valid set, so in the cases that use it unchanged only the options can be the
    // reason for the refusal.
    const std::vector<std::string> all = {"p1.csv", "p2.csv", "p3.csv"};
    const std::vector<std::string> OUT = {"--summary", "summary.csv", "--plot", "plot.svg"};
    const Refusal cases[] = {
        {"a shard of another seed", {"p1.csv", "p2.csv", "other3.csv"}, OUT, 1,
         {"other3.csv line 2, column 22 (sweep_seed): '8' differs from the sweep_seed 7 of p1.csv line 2"}},
        {"a shard of other methods", {"p1.csv", "p2.csv", "graph3.csv"}, OUT, 1, {"graph3.csv", "other methods"}},
        {"columns that differ", {"p1.csv", "p2.csv", "renamed.csv"}, OUT, 1,
         {"renamed.csv: its columns differ from those of p1.csv: column 13 is 'identidad', there 'identity'"}},
        {"the middle shard missing", {"p1.csv", "p3.csv"}, OUT, 1,
         {"tables 4 to 6 of the sweep's 10 are in none of the files", "table 7, is in p3.csv"}},
        {"the last shard missing", {"p1.csv", "p2.csv"}, OUT, 1,
         {"tables 7 to 10 of the sweep's 10 are in none of the files", "table 6 is in p2.csv"}},
        {"shards of three and of two overlapping", {"p1.csv", "p2.csv", "p3.csv", "half2.csv"}, OUT, 1,
         {"half2.csv and p2.csv both hold table 6", "the shards overlap"}},
        {"one shard given twice", {"p1.csv", "p2.csv", "p2.csv", "p3.csv"}, OUT, 1, {"the shards overlap"}},
        {"a table twice in one file", {"twice.csv", "p2.csv", "p3.csv"}, OUT, 1,
         {"twice.csv line 8: table 1 again, after other rows; its rows start at line 2"}},
        {"a file cut mid-line", {"p1.csv", "p2.csv", "cut.csv"}, OUT, 1,
         {"cut.csv line 9: the last record has no line end: the file was cut short"}},
        {"a file cut after a whole row", {"p1.csv", "p2.csv", "row_lost.csv"}, OUT, 1,
         {"row_lost.csv line 8: table 10 ends after 1 of its 2 rows: the file was cut short"}},
        {"a letter in a number", {"p1.csv", "p2.csv", "letter.csv"}, OUT, 1,
         {"letter.csv line 2, column 3 (error_percent): '2O' is not a whole number from 0 to 99"}},
        {"an empty file", {"p1.csv", "empty.csv", "p2.csv", "p3.csv"}, OUT, 1,
         {"empty.csv: empty; a rows file starts with its header row"}},
        {"a missing file", joined(all, {"absent.csv"}), OUT, 1, {"absent.csv: cannot be read"}},
        {"a header alone", {"header.csv"}, OUT, 1, {"header.csv: no rows to summarize"}},
        {"an option of the run", all, joined(OUT, {"--seed", "7"}), 2, {"--seed is an option of the run that wrote them"}},
        {"a resumed run's option", all, joined(OUT, {"--resume"}), 2, {"--resume is an option of the run that wrote them"}},
        {"nothing to write", all, {}, 2, {"--from-rows needs --summary FILE or --plot FILE.svg"}},
        {"an input as the output", all, {"--summary", "p2.csv"}, 2, {"--from-rows p2.csv would be written over"}},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so that a case that spoils it does not make the next ones
        // fail too.
        write_file(dir_->file("summary.csv"), "the summary before\n");
        // Listed after summary.csv is in place; a plot, a script or a temporary file left behind
        // would then show as a difference.
        std::vector<std::string> before = entries(dir_->path());
        std::vector<std::string> args = joined({"--from-rows"}, c.files);
        SweepRun r = run_sweep_program(joined(args, c.more), dir_->path());
        EXPECT_EQ(r.run.status, c.status) << r.err;
        for (const std::string &part : c.message)
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir_->file("summary.csv")), "the summary before\n");
        EXPECT_EQ(entries(dir_->path()), before);
    }
}

struct CsvCase {
    const char *what;
    std::string text;
    std::vector<std::vector<std::string>> records;  // read before the end or the fault
    // Begins with x, the name of the file read, so that dir.file() can turn it into the full path
    // followed by the message.
    std::string fault;                              // empty: the text ends cleanly
};

TEST(CsvReader, QuotedFieldsLineEndsAndFaults)
{
    const CsvCase cases[] = {
        {"quoted commas, quotes and line breaks",
         "a,\"30,32\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,\"\"\r\n",
         {{"a", "30,32", "say \"hi\""}, {"two\r\nlines", "", ""}}, ""},
        {"line feeds alone", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, ""},
        {"cut mid-record", "a,b\r\nc,", {{"a", "b"}}, "x line 2: the last record has no line end"},
        {"cut after the carriage return", "a\r", {}, "x line 1: the last record has no line end"},
        {"cut inside quotes", "a\r\n\"b\r\n", {{"a"}}, "x line 3: the file ends inside a quoted field"},
        {"a carriage return alone", "a\rb\r\n", {}, "x line 1: a carriage return without its line feed"},
        {"a quote inside a field", "ab\"c\r\n", {}, "x line 1: a quote inside field 1, which is not quoted"},
        {"text after a closing quote", "\"a\"b\r\n", {}, "x line 1: text after the closing quote of field 1"},
        {"a record past the bound", std::string(40, 'a') + "," + std::string(40, 'b') + "\r\nok\r\n", {},
         "x line 1: a record longer than 64 bytes"},
    };
    ScratchDir dir;
    for (const CsvCase &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("x"), c.text);
        // A small bound, so that a short text can exceed it: 40 letters, a comma and 40 letters
        // are 81 bytes.
        CsvReader reader(64);
        std::string error;
        ASSERT_TRUE(reader.open(dir.file("x"), error)) << error;
        std::vector<std::vector<std::string>> records;
        std::vector<std::string> fields;
        // 1 for a record, 0 for a clean end, -1 for a fault. It outlives the loop because the
        // value that ended the loop is checked below.
        int got;
        while ((got = reader.next(fields, error)) == 1)
            records.push_back(fields);
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(got, c.fault.empty() ? 0 : -1);
        // Position 0 means that the message begins with the file's path and line, not merely that
        // it holds them somewhere.
        EXPECT_EQ(error.find(dir.file(c.fault)), c.fault.empty() ? std::string::npos : 0) << error;
    }
}

}  // namespace
