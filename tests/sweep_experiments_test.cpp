// hybridex-sweep with negative errors, other temperatures and standard
// libraries, as a whole program: its defaults give the rows of the sweep
// before these options existed, and the new columns, summary cells and plot
// lines say what each table was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "sweep_support.h"

namespace {

const std::string C61 = std::string(SAMPLES_DIR) + "/chain61.txt";
const std::string C200 = std::string(SAMPLES_DIR) + "/chain200.txt";
const std::string DATA = std::string(TEST_DATA_DIR) + "/";

std::vector<std::string> small(const std::vector<std::string> &more)
{
    std::vector<std::string> args = {"--chain", C61, "--errors", "0,20", "--tables", "2", "--repetitions", "2",
                                     "--seed", "31", "--quiet"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The records cut to their first `columns` fields.
std::vector<std::vector<std::string>> first_columns(const std::string &csv, std::size_t columns)
{
    std::vector<std::vector<std::string>> records = parse_csv(csv);
    for (auto &r : records)
        r.resize(std::min(r.size(), columns));
    return records;
}

// The reference files were written by the sweep before it had these
// options, with the arguments below; their alignment columns were measured
// again on the rebuilt chains as hybridex prints them (the first chain-length
// letters), which changed only rows whose walks ran past the chain.
TEST(SweepExperiments, DefaultsGiveTheRowsAndSummaryOfTheSweepBefore)
{
    ScratchDir dir;
    SweepRun r = run_sweep_program({"--chain", C61, "--chain", C200, "--errors", "0,20,50", "--tables", "2",
                                    "--repetitions", "3", "--seed", "12345", "--quiet", "--jobs", "2", "--out",
                                    "rows.csv", "--summary", "summary.csv"},
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::string rows = read_file(dir.file("rows.csv")), summary = read_file(dir.file("summary.csv"));
    std::string before_rows = read_file(DATA + "sweep_before.csv");
    std::string before_summary = read_file(DATA + "sweep_before_summary.csv");
    ASSERT_FALSE(before_rows.empty());
    EXPECT_EQ(first_columns(rows, 15), parse_csv(before_rows));
    EXPECT_EQ(first_columns(summary, 18), parse_csv(before_summary));
    for (auto &row : csv_rows(rows)) {
        EXPECT_EQ(row["negative_percent"], "0");
        EXPECT_EQ(row["removed_rows"], "0");
        EXPECT_EQ(row["library"], "isothermal");
        EXPECT_EQ(row["temperatures"], "30,32");
        EXPECT_EQ(row["method"], "walk");
        EXPECT_EQ(row["sweep_seed"], "12345");
    }
    for (auto &cell : csv_rows(summary))
        EXPECT_EQ(cell["method"], "walk");
    // The options given at their defaults change nothing.
    SweepRun given = run_sweep_program({"--chain", C61, "--chain", C200, "--errors", "0,20,50", "--tables", "2",
                                        "--repetitions", "3", "--seed", "12345", "--quiet", "--negative", "0",
                                        "--temperatures", "30,32", "--library", "isothermal", "--method", "walk"},
                                       dir.path());
    EXPECT_EQ(given.run.out, rows);
}

// chain61 has 37 rows at 30 C and 29 at 32 C: 20 % of each is 7 and 5,
// where 20 % of both together would be 13.
TEST(SweepExperiments, NegativeErrorsRemoveTheShareOfEachLibraryAlone)
{
    ScratchDir dir;
    SweepRun r = run_sweep_program(small({"--negative", "0,20,50"}), dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::map<std::string, std::string> removed_at = {{"0", "0"}, {"20", "12"}, {"50", "32"}};
    std::vector<std::map<std::string, std::string>> rows = csv_rows(r.run.out);
    ASSERT_EQ(rows.size(), 2u * 3 * 2 * 2);
    for (auto &row : rows) {
        SCOPED_TRACE(row["negative_percent"] + " % negative, " + row["error_percent"] + " % positive");
        EXPECT_EQ(row["removed_rows"], removed_at.at(row["negative_percent"]));
        EXPECT_EQ(row["library_low"], "37");
        EXPECT_EQ(std::stoi(row["joined_rows"]),
                  66 - std::stoi(row["removed_rows"]) + 2 * std::stoi(row["error_count"]));
    }
    // The same seed removes the same rows, so the rows repeat byte for byte.
    SweepRun again = run_sweep_program(small({"--negative", "0,20,50", "--jobs", "3"}), dir.path());
    EXPECT_EQ(again.run.out, r.run.out);
}

struct TemperatureCase {
    const char *pair;
    int status;
    const char *low, *high;  // library sizes of chain61, or the message
};

TEST(SweepExperiments, TemperaturePairs)
{
    ScratchDir dir;
    const TemperatureCase cases[] = {
        {"30,32", 0, "37", "29"},
        {"24,26", 0, "", ""},
        {"40,48", 0, "", ""},
        {"62,64", 0, "0", "0"},
        {"64,66", 2, "--temperatures 64,66", ""},
        {"31,33", 2, "--temperatures 31,33", ""},
        {"32,30", 2, "--temperatures 32,30", ""},
    };
    for (const TemperatureCase &c : cases) {
        SCOPED_TRACE(c.pair);
        SweepRun r = run_sweep_program(small({"--temperatures", c.pair}), dir.path());
        ASSERT_EQ(r.run.status, c.status) << r.err;
        if (c.status != 0) {
            EXPECT_NE(r.err.find(c.low), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("16 letters"), std::string::npos) << r.err;
            EXPECT_EQ(r.run.out, "");
            continue;
        }
        std::vector<std::map<std::string, std::string>> rows = csv_rows(r.run.out);
        ASSERT_EQ(rows.size(), 2u * 2 * 2);
        for (auto &row : rows) {
            EXPECT_EQ(row["temperatures"], c.pair);
            if (*c.low) {
                EXPECT_EQ(row["library_low"], c.low);
                EXPECT_EQ(row["library_high"], c.high);
            } else {
                EXPECT_GT(std::stoi(row["library_low"]), 0);
                EXPECT_GT(std::stoi(row["library_high"]), 0);
            }
        }
        // An empty library is reported, once per table, and its rows show it.
        bool empty = std::string(c.low) == "0";
        EXPECT_EQ(r.err.find("a library of the chain is empty") != std::string::npos, empty) << r.err;
        if (empty)
            for (auto &row : rows) {
                EXPECT_EQ(row["joined_rows"], std::to_string(2 * std::stoi(row["error_count"])));
                if (row["error_percent"] == "0") {
                    EXPECT_EQ(row["sequenced_length"], "0");
                }
            }
    }
}

TEST(SweepExperiments, SeveralLibrariesHaveRowsSummaryCellsAndRepeatsOfTheirOwn)
{
    ScratchDir dir;
    SweepRun r = run_sweep_program(
        {"--chain", C200, "--random", "2", "--length", "1000", "--library", "isothermal,lmer:8,lmer:10", "--negative",
         "0,20", "--errors", "0,10", "--tables", "2", "--repetitions", "2", "--seed", "8", "--quiet", "--summary",
         "summary.csv"},
        dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::vector<std::map<std::string, std::string>> rows = csv_rows(r.run.out);
    ASSERT_EQ(rows.size(), 3u * 3 * 2 * 2 * 2 * 2);
    std::map<std::string, std::set<std::string>> repeats;  // chain and library -> repeated_oligos seen
    for (auto &row : rows) {
        const std::string &library = row["library"];
        int length = std::stoi(row["chain_length"]);
        if (library == "isothermal") {
            EXPECT_EQ(row["temperatures"], "30,32");
        } else {
            int k = library == "lmer:8" ? 8 : 10;
            EXPECT_EQ(row["temperatures"], "");
            EXPECT_EQ(row["library_low"], std::to_string(length - k + 1));
            EXPECT_EQ(row["library_high"], "0");
            EXPECT_EQ(std::stoi(row["joined_rows"]), length - k + 1 - std::stoi(row["removed_rows"]) +
                                                         std::stoi(row["error_count"]));
        }
        repeats[row["chain"] + " " + library].insert(row["repeated_oligos"]);
    }
    // A chain's repeats belong to the chain and its library, not to a table.
    for (auto &entry : repeats)
        EXPECT_EQ(entry.second.size(), 1u) << entry.first;
    // 1000 random letters repeat some 8-letter substrings (about 7 expected)
    // and hardly any of 10 letters.
    EXPECT_NE(*repeats["random_1000_1 lmer:8"].begin(), "0");

    std::vector<std::map<std::string, std::string>> cells = csv_rows(read_file(dir.file("summary.csv")));
    ASSERT_EQ(cells.size(), 2u * 3 * 2 * 2);  // lengths, libraries, positive, negative
    for (auto &cell : cells) {
        SCOPED_TRACE(cell["chain_length"] + " " + cell["library"] + " " + cell["error_percent"] + " " +
                     cell["negative_percent"]);
        bool long_chains = cell["chain_length"] == "1000";
        EXPECT_EQ(cell["n"], long_chains ? "8" : "4");
        EXPECT_EQ(cell["chains"], long_chains ? "2" : "1");
        int sum = 0;
        for (const std::string &chain : long_chains ? std::vector<std::string>{"random_1000_1", "random_1000_2"}
                                                    : std::vector<std::string>{"chain200"})
            sum += std::stoi(*repeats[chain + " " + cell["library"]].begin());
        EXPECT_EQ(cell["repeated_oligos"], std::to_string(sum));
    }
}

TEST(SweepExperiments, RefusedDesigns)
{
    ScratchDir dir;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--negative", "100"}, "--negative 100"},
        {{"--negative", "20:10:5"}, "--negative 20:10:5"},
        {{"--library", "lmer:3"}, "--library lmer:3"},
        {{"--library", "lmer:17"}, "--library lmer:17"},
        {{"--library", "isothermal,isothermal"}, "each once"},
        {{"--library", "standard"}, "--library standard"},
        {{"--temperatures", "30"}, "--temperatures 30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        SweepRun r = run_sweep_program(small(c.first), dir.path());
        EXPECT_EQ(r.run.status, 2);
        EXPECT_NE(r.err.find(c.second), std::string::npos) << r.err;
    }
    SweepRun help = run_sweep_program({"--help"}, dir.path());
    for (const char *text : {"--negative", "--temperatures", "30,32", "--library", "isothermal", "lmer:K",
                             "--spectrum"})
        EXPECT_NE(help.run.out.find(text), std::string::npos) << text;
}

// The truth files: one per table, named after it, its records as many as
// the joined rows and the removed ones.
TEST(SweepExperiments, SpectrumFilesOnePerTable)
{
    ScratchDir dir;
    SweepRun r = run_sweep_program(small({"--library", "isothermal,lmer:8", "--negative", "0,20", "--spectrum",
                                          "truth"}),
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::set<std::string> tables;
    for (auto &row : csv_rows(r.run.out)) {
        std::string kind = row["library"] == "isothermal" ? "isothermal30-32" : "lmer8";
        std::string name = "truth/chain61." + kind + ".e" + row["error_percent"] + ".n" + row["negative_percent"] +
                           ".t" + row["seed_time"] + ".fa";
        if (!tables.insert(name).second)
            continue;
        SCOPED_TRACE(name);
        std::string fasta = read_file(dir.file(name));
        int headers = 0, removed = 0;
        for (std::size_t at = fasta.find('>'); at != std::string::npos; at = fasta.find('>', at + 1)) {
            ++headers;
            removed += fasta.compare(at, 8, ">removed") == 0 ? 1 : 0;
        }
        EXPECT_EQ(headers, std::stoi(row["joined_rows"]) + std::stoi(row["removed_rows"]));
        EXPECT_EQ(removed, std::stoi(row["removed_rows"]));
    }
    EXPECT_EQ(tables.size(), 2u * 2 * 2 * 2);
    // A truth file that stops fitting on the disk fails the run, and the
    // rows are not written as if it had succeeded.
    SweepRun full = run_sweep_program(small({"--spectrum", "full", "--out", "rows.csv"}), dir.path(), {}, 1000);
    EXPECT_EQ(full.run.status, 1);
    EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
    EXPECT_FALSE(file_exists(dir.file("rows.csv")));
    // A folder that cannot be made is a failure before any work.
    write_file(dir.file("plain"), "");
    SweepRun bad = run_sweep_program(small({"--spectrum", "plain"}), dir.path());
    EXPECT_EQ(bad.run.status, 1);
    EXPECT_NE(bad.err.find("cannot make the folder plain"), std::string::npos) << bad.err;
}

// Each text of gnuplot's SVG once: a panel title for each length and
// measure, a legend entry (a colour) for each library and percentage of
// negative errors, and one for the chance levels drawn in every panel.
TEST(SweepExperiments, PlotHasAColourPerLibraryAndNegativePercentage)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    ScratchDir dir;
    SweepRun r = run_sweep_program(small({"--chain", C200, "--library", "isothermal,lmer:8,lmer:10", "--negative",
                                          "0,20", "--plot", "plot.svg", "--out", "rows.csv"}),
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::string svg = read_file(dir.file("plot.svg"));
    std::vector<std::string> texts = {"two random chains"};
    for (const char *length : {"61", "200"})
        for (const char *measure : {"identity", "compatibility"})
            texts.push_back(std::string(measure) + ", " + length + " letters");
    for (const char *library : {"isothermal", "lmer:8", "lmer:10"})
        for (const char *negative : {"0", "20"})
            texts.push_back(std::string(library) + ", " + negative + " % negative");
    for (const std::string &text : texts) {
        std::string tag = "<text>" + text + "</text>";
        std::size_t first = svg.find(tag);
        EXPECT_NE(first, std::string::npos) << tag;
        EXPECT_EQ(svg.find(tag, first + 1), std::string::npos) << tag;
    }
}

}  // namespace
