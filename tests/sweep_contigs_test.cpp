// hybridex-sweep's contig columns and --contigs file: measures against the
// chain by hand-counted cases, records that name their rows, gzip, and a
// file that cannot be written whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <set>

#include "contigs.h"
#include "oligo.h"
#include "random.h"
#include "sweep_support.h"
#include "oligo_fixtures.h"

namespace {

std::string gunzip(const std::string &path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    std::string text;
    char buffer[4096];
    int got;
    while (file != nullptr && (got = gzread(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    EXPECT_TRUE(file != nullptr && gzclose(file) == Z_OK) << path;
    return text;
}

// Record name -> letters.
std::map<std::string, std::string> fasta_records(const std::string &text)
{
    std::map<std::string, std::string> records;
    std::string name;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line[0] == '>')
            name = line.substr(1);
        else
            records[name] += line;
    }
    return records;
}

TEST(ContigMeasures, HandCountedCases)
{
    const std::string chain = "AACCGGTTACGTACGTTTTT";  // 20 letters, "ACGT" three times
    struct Case {
        const char *what;
        std::vector<std::string> contigs;
        int largest, ng50, wrong;
        double coverage;
    } cases[] = {
        {"the chain whole", {chain}, 20, 20, 0, 1.0},
        {"none", {}, 0, 0, 0, 0.0},
        // 8 + 5 = 13 letters reach half of 20 at the second longest.
        {"two pieces, longest first by length", {"TTTTT", "AACCGGTT"}, 8, 5, 0, 13.0 / 20},
        {"pieces short of half the chain", {"AAC", "TTT"}, 3, 0, 0, 6.0 / 20},
        // A wrong contig counts towards NG50 (it is a contig) but covers nothing.
        {"a wrong contig", {"GGGGGGGGGGGG", "AACC"}, 12, 12, 1, 4.0 / 20},
        // A repeat's copies held by two contigs cover both places.
        {"both copies of a repeat", {"ACGT", "ACGT"}, 4, 0, 0, 8.0 / 20},
        // TTACG covers the first ACGT but its last letter, so the second
        // contig covers the second copy whole.
        {"a repeat's first copy partly covered", {"TTACG", "ACGT"}, 5, 0, 0, 9.0 / 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ContigMeasures m = measure_contigs(chain, c.contigs);
        EXPECT_EQ(m.contigs, static_cast<int>(c.contigs.size()));
        EXPECT_EQ(m.largest_contig, c.largest);
        EXPECT_EQ(m.ng50, c.ng50);
        EXPECT_EQ(m.wrong_contigs, c.wrong);
        EXPECT_DOUBLE_EQ(m.contig_coverage, c.coverage);
    }
}

// The graph's rows have the columns and records, the walk's leave them
// empty; a row's contigs are found from its chain, seed time and method,
// and they are what the columns count.
TEST(SweepContigs, ColumnsAndRecordsNameEachOther)
{
    std::string repeat = random_letters(31, 24);
    std::string chain = random_letters(32, 150) + repeat + random_letters(33, 150) + repeat + random_letters(34, 150);
    ScratchDir dir;
    std::map<std::string, std::string> chains = {{"repeat", chain}, {"plain", random_letters(35, 300)}};
    write_file(dir.file("chains.fa"), ">repeat\n" + chains["repeat"] + "\n>plain\n" + chains["plain"] + "\n");
    SweepRun r = run_sweep_program({"--chain", "chains.fa", "--errors", "0,30", "--tables", "2", "--repetitions", "2",
                                    "--method", "walk,graph", "--seed", "9", "--quiet", "--out", "rows.csv",
                                    "--contigs", "contigs.fa.gz", "--summary", "summary.csv"},
                                   dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::map<std::string, std::string> records = fasta_records(gunzip(dir.file("contigs.fa.gz")));
    std::set<std::string> named;
    int graph_rows = 0;
    std::map<std::string, std::vector<int>> ng50s;  // by chain length and error percentage
    for (const auto &row : csv_rows(read_file(dir.file("rows.csv")))) {
        if (row.at("method") != "graph") {
            for (const char *column : {"contigs", "largest_contig", "ng50", "contig_coverage", "wrong_contigs"})
                EXPECT_EQ(row.at(column), "") << column;
            continue;
        }
        ++graph_rows;
        ng50s[row.at("chain_length") + " " + row.at("error_percent")].push_back(std::stoi(row.at("ng50")));
        const std::string &letters = chains.at(row.at("chain"));
        int n = std::stoi(row.at("contigs"));
        EXPECT_EQ(row.at("wrong_contigs"), "0");
        EXPECT_GE(n, 1);
        std::string prefix = row.at("chain") + " seed_time=" + row.at("seed_time") + " method=graph repetition=1 contig=";
        int largest = 0;
        for (int k = 1; k <= n; ++k) {
            std::string name_start = prefix + std::to_string(k) + "/" + std::to_string(n) + " length=";
            auto it = records.lower_bound(name_start);
            ASSERT_TRUE(it != records.end() && it->first.compare(0, name_start.size(), name_start) == 0) << name_start;
            EXPECT_EQ(it->first, name_start + std::to_string(it->second.size()));
            largest = std::max(largest, static_cast<int>(it->second.size()));
            EXPECT_NE(letters.find(it->second), std::string::npos);
            named.insert(it->first);
        }
        EXPECT_EQ(row.at("largest_contig"), std::to_string(largest));
    }
    EXPECT_EQ(graph_rows, 8);  // a row a table: 2 chains, 2 percentages, 2 tables
    EXPECT_EQ(named.size(), records.size()) << "records of no row";
    for (const auto &cell : csv_rows(read_file(dir.file("summary.csv")))) {
        std::string place = cell.at("chain_length") + " " + cell.at("error_percent");
        SCOPED_TRACE(place + " " + cell.at("method"));
        if (cell.at("method") != "graph") {
            EXPECT_EQ(cell.at("ng50_mean"), "");
            EXPECT_EQ(cell.at("wrong_contig_rows"), "");
            continue;
        }
        const std::vector<int> &values = ng50s.at(place);
        double sum = 0;
        for (int v : values)
            sum += v;
        EXPECT_NEAR(std::stod(cell.at("ng50_mean")), sum / static_cast<double>(values.size()), 0.005);
        EXPECT_EQ(cell.at("wrong_contig_rows"), "0");
    }
}

TEST(SweepContigs, FileThatCannotBeWrittenWholeFailsTheRun)
{
    ScratchDir dir;
    write_file(dir.file("chains.fa"), ">plain\n" + random_letters(36, 300) + "\n");
    struct Case {
        const char *contigs;
        const char *out;
        long file_size_limit;
    } cases[] = {
        {"/dev/full", "rows.csv", -1},
        // The rows go to standard output, so that only the compressed
        // contigs meet the limit: the gzip header fits, the rest does not.
        {"contigs.fa.gz", "-", 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contigs);
        SweepRun r = run_sweep_program({"--chain", "chains.fa", "--errors", "0", "--tables", "1", "--repetitions", "1",
                                        "--method", "graph", "--seed", "3", "--quiet", "--out", c.out, "--contigs",
                                        c.contigs},
                                       dir.path(), {}, c.file_size_limit);
        EXPECT_EQ(r.run.status, 1);
        EXPECT_NE(r.err.find(std::string("cannot write ") + c.contigs), std::string::npos) << r.err;
    }
    SweepRun same = run_sweep_program({"--chain", "chains.fa", "--out", "x.csv", "--contigs", "x.csv"}, dir.path());
    EXPECT_EQ(same.run.status, 2);
    // Whole or not at all: neither the rows nor any contigs are left.
    for (const char *name : {"rows.csv", "contigs.fa.gz", "x.csv"})
        EXPECT_FALSE(std::ifstream(dir.file(name)).good()) << name;
}

}  // namespace
