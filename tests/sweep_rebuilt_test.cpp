// --rebuilt: a FASTA record per row holding the letters the row measured,
// named so that record and row find each other, plain or gzip, and written
// whole or not at all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "sweep_support.h"

namespace {

const std::string C61 = std::string(SAMPLES_DIR) + "/chain61.txt";
const std::string C200 = std::string(SAMPLES_DIR) + "/chain200.txt";

// The whole file through zlib, which reads plain files as they are; empty
// when it cannot be opened or read to its end.
std::string read_through_zlib(const std::string &path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return "";
    std::string text;
    char buffer[4096];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    bool whole = n == 0 && gzclose(file) == Z_OK;
    return whole ? text : "";
}

struct Record {
    std::string fields;  // the header after its first word
    std::string letters;
};

// Records by their first word; a name given twice fails the test.
std::map<std::string, Record> fasta_records(const std::string &text)
{
    std::map<std::string, Record> records;
    std::istringstream in(text);
    std::string header, letters;
    while (std::getline(in, header) && std::getline(in, letters)) {
        EXPECT_EQ(header[0], '>') << header;
        std::size_t blank = header.find(' ');
        std::string name = header.substr(1, blank - 1);
        EXPECT_TRUE(records.insert({name, {header.substr(blank + 1), letters}}).second) << name;
    }
    return records;
}

std::string chain_letters(const std::string &path)
{
    std::string text = read_file(path);
    std::size_t start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(SweepRebuilt, EveryRowHasItsRecordWithTheLettersItMeasured)
{
    std::map<std::string, std::string> chains = {{"chain61", chain_letters(C61)}, {"chain200", chain_letters(C200)}};
    for (const char *name : {"rebuilt.fa", "rebuilt.fa.gz"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        SweepRun s = run_sweep_program({"--chain", C61, "--chain", C200, "--errors", "0,40", "--tables", "2",
                                        "--repetitions", "3", "--method", "walk,graph", "--seed", "5", "--quiet",
                                        "--rebuilt", name},
                                       dir.path());
        ASSERT_EQ(s.run.status, 0) << s.err;
        std::string bytes = read_file(dir.file(name));
        bool gzip = bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
        EXPECT_EQ(gzip, std::string(name).back() == 'z');
        std::map<std::string, Record> records = fasta_records(read_through_zlib(dir.file(name)));
        std::vector<std::map<std::string, std::string>> rows = csv_rows(s.run.out);
        ASSERT_EQ(records.size(), rows.size());
        int overshooting = 0;
        for (auto &row : rows) {
            std::string id = row["chain"] + ".t" + row["seed_time"] + "." + row["method"] + ".r" + row["repetition"];
            SCOPED_TRACE(id);
            auto found = records.find(id);
            ASSERT_NE(found, records.end());
            EXPECT_EQ(found->second.fields, "chain=" + row["chain"] + " seed_time=" + row["seed_time"] +
                                                " method=" + row["method"] + " repetition=" + row["repetition"] +
                                                " sequenced_length=" + row["sequenced_length"]);
            const std::string &letters = found->second.letters, &chain = chains.at(row["chain"]);
            int length = std::stoi(row["sequenced_length"]);
            EXPECT_EQ(letters.size(), std::min<std::size_t>(length, chain.size()));
            EXPECT_EQ(row["edit_distance"], std::to_string(levenshtein(letters, chain)));
            EXPECT_EQ(row["exact"], letters == chain ? "1" : "0");
            overshooting += length > static_cast<int>(chain.size()) ? 1 : 0;
        }
        EXPECT_GT(overshooting, 0);  // the cut to the chain's length is shown
    }
}

// A file that cannot be made, or that stops fitting on the disk part way,
// fails the run, and neither it nor the rows appear, not even in part. The
// rows stay under each limit; the rebuilt chains do not (gzip makes them
// smaller than the rows, which then go to standard output).
TEST(SweepRebuilt, UnwritableFileFailsTheRunAndLeavesNothing)
{
    struct Case {
        const char *what;
        const char *path;
        const char *out;
        long file_size_limit;
        const char *message;
    } cases[] = {
        {"missing folder", "no/rebuilt.fa", "rows.csv", -1, "cannot write no/rebuilt.fa: "},
        {"disk full part way", "rebuilt.fa", "rows.csv", 20000, "cannot write rebuilt.fa: File too large"},
        {"disk full part way, gzip", "rebuilt.fa.gz", "-", 1000, "cannot write rebuilt.fa.gz: File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        SweepRun s = run_sweep_program({"--chain", C200, "--errors", "0:90:10", "--tables", "2", "--repetitions", "4",
                                        "--seed", "5", "--quiet", "--out", c.out, "--rebuilt", c.path},
                                       dir.path(), {}, c.file_size_limit);
        EXPECT_EQ(s.run.status, 1);
        EXPECT_NE(s.err.find(c.message), std::string::npos) << s.err;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{});
    }
}

}  // namespace
