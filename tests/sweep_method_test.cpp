// hybridex-sweep with --method walk,graph as a whole program: both methods
// rebuild the very tables the walks alone would, the graph gives one row a
// table, and the summary cells and plot lines keep the methods apart; and
// every method of the table of methods under --method all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "methods.h"
#include "sweep_support.h"

namespace {

const std::string C61 = std::string(SAMPLES_DIR) + "/chain61.txt";
const std::string C200 = std::string(SAMPLES_DIR) + "/chain200.txt";

std::vector<std::string> sweep(const std::vector<std::string> &more)
{
    std::vector<std::string> args = {"--chain", C61, "--chain", C200, "--errors", "0,20,90", "--tables", "2",
                                     "--repetitions", "3", "--seed", "4242", "--quiet"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

using Rows = std::vector<std::map<std::string, std::string>>;

Rows rows_of(const Rows &rows, const std::string &method)
{
    Rows kept;
    for (const auto &row : rows)
        if (row.at("method") == method)
            kept.push_back(row);
    return kept;
}

// The columns that describe the table rather than its rebuild.
const char *const TABLE_COLUMNS[] = {"chain", "chain_length", "error_percent", "error_count", "seed_time",
                                     "library_low", "library_high", "joined_rows", "removed_rows"};

TEST(SweepMethod, GraphRebuildsTheTablesTheWalksRebuild)
{
    ScratchDir dir;
    SweepRun walk = run_sweep_program(sweep({}), dir.path());
    SweepRun both = run_sweep_program(sweep({"--method", "walk,graph"}), dir.path());
    SweepRun graph = run_sweep_program(sweep({"--method", "graph", "--jobs", "3"}), dir.path());
    SweepRun reversed = run_sweep_program(sweep({"--method", "graph,walk"}), dir.path());
    for (const SweepRun *r : {&walk, &both, &graph, &reversed})
        ASSERT_EQ(r->run.status, 0) << r->err;
    Rows rows = csv_rows(both.run.out);
    ASSERT_EQ(rows.size(), 2u * 3 * 2 * (3 + 1));
    // The walks' rows are the rows of the walks alone, byte for byte, and
    // the graph's the same whether the walks ran before it or not.
    EXPECT_EQ(rows_of(rows, "walk"), csv_rows(walk.run.out));
    EXPECT_EQ(rows_of(rows, "graph"), csv_rows(graph.run.out));
    std::multiset<std::map<std::string, std::string>> a(rows.begin(), rows.end());
    Rows back = csv_rows(reversed.run.out);
    EXPECT_EQ(a, (std::multiset<std::map<std::string, std::string>>(back.begin(), back.end())));

    // Each table: its walks' repetitions, then one graph row for the same
    // table; these short chains it rebuilds exactly whatever the errors.
    for (std::size_t table = 0; table < rows.size(); table += 4) {
        const auto &g = rows[table + 3];
        SCOPED_TRACE(g.at("chain") + " at " + g.at("error_percent") + " %, seed_time " + g.at("seed_time"));
        for (int k = 0; k < 3; ++k) {
            const auto &w = rows[table + static_cast<std::size_t>(k)];
            EXPECT_EQ(w.at("method"), "walk");
            EXPECT_EQ(w.at("repetition"), std::to_string(k + 1));
            for (const char *column : TABLE_COLUMNS)
                EXPECT_EQ(w.at(column), g.at(column)) << column;
        }
        EXPECT_EQ(g.at("method"), "graph");
        EXPECT_EQ(g.at("repetition"), "1");
        EXPECT_EQ(g.at("sequenced_length"), g.at("chain_length"));
        EXPECT_EQ(g.at("exact"), "1");
        EXPECT_EQ(g.at("identity"), "1.000000");
    }
}

TEST(SweepMethod, SummaryHasACellPerMethodWithItsOwnCount)
{
    ScratchDir dir;
    SweepRun r = run_sweep_program(sweep({"--method", "walk,graph", "--summary", "summary.csv", "--out", "rows.csv"}),
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    Rows cells = csv_rows(read_file(dir.file("summary.csv")));
    ASSERT_EQ(cells.size(), 2u * 3 * 2);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto &cell = cells[i];
        SCOPED_TRACE(cell.at("chain_length") + " at " + cell.at("error_percent") + " %, " + cell.at("method"));
        // The methods of one design stand together, in the order given.
        bool graph = i % 2 == 1;
        EXPECT_EQ(cell.at("method"), graph ? "graph" : "walk");
        if (graph) {
            EXPECT_EQ(cell.at("chain_length"), cells[i - 1].at("chain_length"));
            EXPECT_EQ(cell.at("error_percent"), cells[i - 1].at("error_percent"));
        }
        // A graph row per table, not one per repetition repeated.
        EXPECT_EQ(cell.at("n"), graph ? "2" : "6");
        EXPECT_EQ(cell.at("chains"), "1");
        if (graph) {
            EXPECT_EQ(cell.at("identity_mean"), "1.000000");
            EXPECT_EQ(cell.at("exact_share"), "1.000000");
        }
    }
}

// A panel for each length and measure, a legend entry (a line style) for
// each method; a sweep of the walks alone names no method.
TEST(SweepMethod, PlotHasAPanelPerChainLengthAndALineStylePerMethod)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    ScratchDir dir;
    SweepRun r = run_sweep_program(sweep({"--method", "walk,graph", "--plot", "plot.svg", "--out", "rows.csv"}),
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::string svg = read_file(dir.file("plot.svg"));
    std::vector<std::string> texts = {"walk", "graph", "two random chains"};
    for (const char *length : {"61", "200"})
        for (const char *measure : {"identity", "compatibility"})
            texts.push_back(std::string(measure) + ", " + length + " letters");
    for (const std::string &text : texts) {
        std::string tag = "<text>" + text + "</text>";
        std::size_t first = svg.find(tag);
        EXPECT_NE(first, std::string::npos) << tag;
        EXPECT_EQ(svg.find(tag, first + 1), std::string::npos) << tag;
    }
    EXPECT_NE(svg.find("by overlap walks and by paths through the graph"), std::string::npos);
    SweepRun walk = run_sweep_program(sweep({"--plot", "walk.svg", "--out", "rows.csv"}), dir.path());
    ASSERT_EQ(walk.run.status, 0) << walk.err;
    std::string walk_svg = read_file(dir.file("walk.svg"));
    EXPECT_NE(walk_svg.find("<text>identity, 61 letters</text>"), std::string::npos);
    EXPECT_EQ(walk_svg.find("<text>walk</text>"), std::string::npos);
    EXPECT_NE(walk_svg.find("<text>rebuilt chains</text>"), std::string::npos);
}

// Every method of the table, whatever it holds: listed by --help, run by
// --method all in the table's order with its rows, its summary cells and
// its plot lines, the same on one thread as on four and run after run.
TEST(SweepMethod, AllRunsEveryMethodOfTheTable)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    ScratchDir dir, four, again;
    std::string help = run_sweep_program({"--help"}, dir.path()).run.out;
    // Rows, summary and plot script, each sweep in a folder of its own.
    auto all = [](const ScratchDir &in, const std::string &jobs) {
        SweepRun r = run_sweep_program(sweep({"--method", "all", "--jobs", jobs, "--out", "rows.csv", "--summary",
                                              "summary.csv", "--plot", "plot.svg"}),
                                       in.path());
        EXPECT_EQ(r.run.status, 0) << r.err;
        return read_file(in.file("rows.csv")) + read_file(in.file("summary.csv")) + read_file(in.file("plot.gp"));
    };
    std::string one = all(dir, "1");
    EXPECT_TRUE(all(four, "4") == one);  // too long to print
    EXPECT_TRUE(all(again, "4") == one);
    Rows rows = csv_rows(read_file(dir.file("rows.csv")));
    Rows cells = csv_rows(read_file(dir.file("summary.csv")));
    std::string svg = read_file(dir.file("plot.svg"));
    const int tables = 2 * 3 * 2, repetitions = 3;
    std::size_t row = 0, methods = static_cast<std::size_t>(rebuild_methods_end() - rebuild_methods_begin());
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        SCOPED_TRACE(m->name);
        EXPECT_NE(help.find(std::string(m->name) + " ("), std::string::npos);
        int per_table = m->per_repetition ? repetitions : 1;
        // A table's rows: each method's in the table's order.
        for (int k = 0; k < per_table; ++k, ++row) {
            ASSERT_LT(row, rows.size());
            EXPECT_EQ(rows[row].at("method"), m->name);
            EXPECT_EQ(rows[row].at("repetition"), std::to_string(k + 1));
        }
        EXPECT_EQ(rows_of(rows, m->name).size(), static_cast<std::size_t>(tables * per_table));
        int method_cells = 0;
        for (const auto &cell : cells)
            if (cell.at("method") == m->name) {
                ++method_cells;
                EXPECT_EQ(cell.at("n"), std::to_string(2 * per_table));
            }
        EXPECT_EQ(method_cells, 2 * 3);
        if (methods > 1 || !m->hybridex_own) {
            EXPECT_NE(svg.find(std::string("<text>") + m->name + "</text>"), std::string::npos);
        }
        EXPECT_NE(svg.find(m->plot_phrase), std::string::npos);
    }
}

// A method that does not take a library of the sweep: named, it is refused
// with the method and the library; under all it is left out, with a note.
TEST(SweepMethod, AllLeavesOutMethodsThatDoNotTakeTheLibraries)
{
    ScratchDir dir;
    for (const char *library : {"lmer:10", "isothermal"}) {
        std::vector<std::string> args = sweep({"--method", "all", "--library", library});
        if (std::string(library) == "isothermal")
            args.insert(args.end(), {"--temperatures", "40,48"});
        SweepRun r = run_sweep_program(args, dir.path());
        ASSERT_EQ(r.run.status, 0) << r.err;
        Rows rows = csv_rows(r.run.out);
        RebuildLibrary kind;
        kind.isothermal = std::string(library) == "isothermal";
        kind.low = 40;
        kind.high = 48;
        for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
            SCOPED_TRACE(std::string(m->name) + " on " + library);
            EXPECT_EQ(rows_of(rows, m->name).empty(), !m->accepts(kind));
            if (m->accepts(kind))
                continue;
            EXPECT_NE(r.err.find(std::string("--method all: ") + m->name + " rebuilds from"), std::string::npos)
                << r.err;
            std::vector<std::string> named_args = args;
            *std::find(named_args.begin(), named_args.end(), "all") = m->name;
            SweepRun named = run_sweep_program(named_args, dir.path());
            EXPECT_EQ(named.run.status, 2);
            std::string library_words = kind.isothermal ? "isothermal at 40,48 C" : library;
            EXPECT_NE(named.err.find(std::string("--method ") + m->name + " rebuilds from " + m->accepted +
                                     ", not from --library " + library_words),
                      std::string::npos)
                << named.err;
        }
    }
}

// The manual page's --method entry and the methods page's table of methods
// name every method of the table, so a new method cannot go undocumented.
TEST(SweepMethod, ManualPageAndMethodsPageNameEveryMethod)
{
    std::string page = read_file(std::string(SAMPLES_DIR) + "/../man/hybridex-sweep.1");
    std::size_t entry = page.find(".BI \\-\\-method");
    ASSERT_NE(entry, std::string::npos);
    std::string method_entry = page.substr(entry, page.find("\n.TP", entry) - entry);
    std::string methods_page = read_file(std::string(SAMPLES_DIR) + "/../docs/methods.md");
    ASSERT_NE(methods_page.find("`--method LIST`"), std::string::npos);
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        EXPECT_NE(method_entry.find(std::string("\n.B ") + m->name + "\n"), std::string::npos) << m->name;
        // A row of the page's table of methods begins with the method's name.
        EXPECT_NE(methods_page.find(std::string("\n| `") + m->name + "` |"), std::string::npos) << m->name;
    }
}

}  // namespace
