// hybridex-sweep's determined column and summary: a chain of interleaved
// repeats that other chains share its rows with, and chains their rows fix,
// beside a standard library for which nothing is searched.
#include <gtest/gtest.h>

#include "random.h"
#include "oligo.h"
#include "sweep_support.h"
#include "oligo_fixtures.h"

namespace {

using Rows = std::vector<std::map<std::string, std::string>>;

// The plain chain is given the length of the interleaved one, so both fall into the same summary
// cells. The loop over the rows gathers the figures that the summary of the same run must then
// agree with.
TEST(SweepDetermined, RowsAndSummaryTellTheChainsTheirRowsFix)
{
    std::string a = random_letters(21, 40), b = random_letters(22, 40), c = random_letters(23, 40),
                d = random_letters(24, 40), e = random_letters(25, 40);
    std::string r1 = random_letters(26, 20), r2 = random_letters(27, 20);
    // Swapping b and d gives another chain, a r1 d r2 c r1 b r2 e, with the same rows: at 2 or 4 C
    // a letter, a row of 30 or 32 C has at most 16 letters, so none spans a 20-letter repeat to
    // tie its two neighbours together.
    std::string interleaved = a + r1 + b + r2 + c + r1 + d + r2 + e;
    ScratchDir dir;
    write_file(dir.file("chains.fa"), ">interleaved\n" + interleaved + "\n>plain\n" + random_letters(28, 280) + "\n");
    SweepRun r = run_sweep_program({"--chain", "chains.fa", "--errors", "0,50",
                                    "--tables", "2", "--repetitions", "2", "--method", "walk,graph", "--seed", "5",
                                    "--quiet", "--out", "rows.csv", "--summary", "summary.csv"},
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    Rows rows = csv_rows(read_file(dir.file("rows.csv")));
    ASSERT_FALSE(rows.empty());
    int determined_rows = 0, determined_exact = 0;
    for (const auto &row : rows) {
        EXPECT_EQ(row.at("determined"), row.at("chain") == "plain" ? "yes" : "no") << row.at("chain");
        if (row.at("determined") == "yes" && row.at("method") == "graph" && row.at("error_percent") == "50") {
            ++determined_rows;
            determined_exact += row.at("exact") == "1";
        }
    }
    Rows cells = csv_rows(read_file(dir.file("summary.csv")));
    // 2 error percentages times 2 methods.
    ASSERT_EQ(cells.size(), 4u);
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.at("error_percent") + " " + cell.at("method"));
        // Both chains are 280 letters long: one cell, half of it determined.
        EXPECT_EQ(cell.at("chains"), "2");
        EXPECT_EQ(cell.at("determined_share"), "0.500000");
        EXPECT_EQ(cell.at("determined_unknown"), "0");
        if (cell.at("method") == "graph" && cell.at("error_percent") == "50") {
            // The plain chain has 2 tables at 50 %, and the graph method must give one row for
            // each; a row per repetition would make 4. Stopping on any other count also keeps zero
            // out of the division below.
            ASSERT_EQ(determined_rows, 2);
            // With 2 rows the share is 0, 0.5 or 1, so six decimals hold it exactly.
            EXPECT_DOUBLE_EQ(std::stod(cell.at("exact_share_determined")),
                             static_cast<double>(determined_exact) / determined_rows);
        }
    }
}

TEST(SweepDetermined, OtherLibrariesAreNotSearched)
{
    for (const std::vector<std::string> &library :
         {std::vector<std::string>{"--temperatures", "40,48"}, {"--library", "lmer:8"}}) {
        SCOPED_TRACE(library[1]);
        ScratchDir dir;
        std::vector<std::string> args = {"--random", "2",           "--length", "300", "--errors", "0", "--tables",
                                         "1",        "--repetitions", "1",      "--seed", "5",     "--quiet",
                                         "--summary", "summary.csv"};
        args.insert(args.end(), library.begin(), library.end());
        SweepRun r = run_sweep_program(args, dir.path());
        ASSERT_EQ(r.run.status, 0) << r.err;
        // Without --out the rows arrive on standard output. Since at() throws on a missing key,
        // the column has to exist even here.
        for (const auto &row : csv_rows(r.run.out))
            EXPECT_EQ(row.at("determined"), "");
        for (const auto &cell : csv_rows(read_file(dir.file("summary.csv")))) {
            EXPECT_EQ(cell.at("determined_share"), "");
            EXPECT_EQ(cell.at("exact_share_determined"), "");
        }
    }
}

}  // namespace
