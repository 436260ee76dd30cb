// The chain sources as a table of small files: FASTA and multi-FASTA in
// their usual shapes, gzip, the chain files hybridex reads, and the records
// that must be refused with the file, the record and the position.
#include <gtest/gtest.h>

#include <zlib.h>

#include "chain_source.h"
#include "program_runner.h"

namespace {

// One file to write and the outcome expected of it. The error text decides which: if it is empty
// the chains must match, otherwise the read must fail and the chains are not looked at.
struct SourceCase {
    const char *what;
    std::string bytes;
    bool gzip;
    std::vector<Chain> chains;  // when read
    std::string error;          // when refused: a part of the message
};

// The ASSERT macros return from the function they stand in, which is why this returns void; a
// failure here ends the helper but not the test that called it. Closing is checked too, because
// gzclose writes out what zlib still buffers.
void write_gzip(const std::string &path, const std::string &bytes)
{
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_EQ(gzclose(file), Z_OK);
}

TEST(SweepChainSource, TableOfFiles)
{
    // The two sides of the length limit: 5000 letters are read, 5001 are refused at the first
    // letter too many.
    std::string a5000(5000, 'A'), a5001(5001, 'A');
    // Positions count the letters of a record from 1 across its lines, without the line breaks: in
    // r2, ACGTAC is 6 letters and GTN brings the N to 9. FASTA letters are folded to upper case,
    // while a chain file in lower case is refused. A chain file has no record name, so its chain
    // is called after the file, "source", with .txt or .txt.gz taken off. The NUL case passes its
    // length, 9, because a plain literal would end at the zero byte.
    const SourceCase cases[] = {
        {"wrapped lines", ">one first record\nACGT\nTTGG\nCA\n", false, {{"one", "ACGTTTGGCA"}}, ""},
        {"several records", ">a\nACGT\n>b desc\nGGCC\n\n>c\nT\n", false, {{"a", "ACGT"}, {"b", "GGCC"}, {"c", "T"}}, ""},
        {"lower case", ">low\nacgt\nTTgg\n", false, {{"low", "ACGTTTGG"}}, ""},
        {"CRLF", ">crlf\r\nACGT\r\nGG\r\n", false, {{"crlf", "ACGTGG"}}, ""},
        {"gzip", ">zipped\nACGTACGT\n", true, {{"zipped", "ACGTACGT"}}, ""},
        {"no final line break, blank lines first", "\n\n>x\nAC\nGT", false, {{"x", "ACGT"}}, ""},
        {"5000 letters in one line", ">full\n" + a5000 + "\n", false, {{"full", a5000}}, ""},
        {"a letter N", ">r1\nACGT\n>r2\nACGTAC\nGTNA\n", false, {}, "record 2 (r2), position 9: 'N' is not one of A, C, G, T"},
        {"5001 letters", ">long\n" + a5001.substr(0, 2500) + "\n" + a5001.substr(2500) + "\n", false, {},
         "record 1 (long), position 5001: more than 5000 letters; --window"},
        {"an empty record", ">a\nACGT\n>empty\n>c\nGG\n", false, {}, "record 2 (empty), position 1: empty record"},
        {"a header without a name", ">\nACGT\n", false, {}, "record 1: a header without a name"},
        {"chain file as hybridex reads it", "Generated DNA chain: \nACGTTGCA\n\n", false, {{"source", "ACGTTGCA"}}, ""},
        {"gzip chain file", "Generated DNA chain: \nGATTACA\n", true, {{"source", "GATTACA"}}, ""},
        {"chain file with blank lines before the chain", "header\n\n\nGATTACA\n", false, {{"source", "GATTACA"}}, ""},
        {"chain file in lower case (hybridex reads no letter)", "header\nacgt\n", false, {},
         "record 1 (source), position 1: 'a' is not one of A, C, G, T"},
        {"chain file with a foreign letter", "header\nACGTxACGT\n", false, {},
         "record 1 (source), position 5: 'x' is not one of A, C, G, T"},
        {"chain file without a chain", "header only\n", false, {}, "position 1: empty record"},
        {"no header line", "ACGT", false, {}, "no header line"},
        {"a NUL byte", std::string(">n\nAC\0GT\n", 9), false, {}, "position 3: byte 0x00 is not one of A, C, G, T"},
    };
    ScratchDir dir;
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.file(c.gzip ? "source.txt.gz" : "source.txt");
        if (c.gzip)
            write_gzip(path, c.bytes);
        else
            write_file(path, c.bytes);
        std::vector<Chain> chains;
        std::string error;
        bool ok = read_chain_source(path, chains, error);
        EXPECT_EQ(ok, c.error.empty()) << error;
        if (!c.error.empty()) {
            // rfind with start 0 can match only at the beginning, so this asks that the message
            // open with the path.
            EXPECT_EQ(error.rfind(path, 0), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        // Fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(chains.size(), c.chains.size());
        for (std::size_t i = 0; i < chains.size(); ++i) {
            EXPECT_EQ(chains[i].name, c.chains[i].name);
            EXPECT_EQ(chains[i].letters, c.chains[i].letters);
        }
        std::remove(path.c_str());
    }
}

TEST(SweepChainSource, FilesThatCannotBeRead)
{
    ScratchDir dir;
    // A path that does not exist and one that is a folder: both must fail with a message that
    // opens with the path and "cannot".
    for (const std::string &path : {dir.file("missing.fa"), dir.path()}) {
        std::vector<Chain> chains;
        std::string error;
        EXPECT_FALSE(read_chain_source(path, chains, error));
        EXPECT_EQ(error.rfind(path + ": cannot", 0), 0u) << error;
    }
}

// Saved chains are the chain files hybridex reads, under names that cannot
// leave the folder.
TEST(SweepChainSource, SavedChainsReadBackUnderSafeNames)
{
    ScratchDir dir;
    std::vector<Chain> chains = {{"../up", "ACGT"}, {"a b|c", "GGCC"}};
    std::string error;
    ASSERT_TRUE(save_chains(dir.file("saved"), chains, error)) << error;
    // The first dot and the slash of "../up" become underscores while the second dot stays, so the
    // file lands inside the folder. The text has the shape of the chain file case in the table
    // above: a header line, the chain, a blank line.
    EXPECT_EQ(read_file(dir.file("saved/_._up.txt")), "Generated DNA chain: \nACGT\n\n");
    EXPECT_EQ(read_file(dir.file("saved/a_b_c.txt")), "Generated DNA chain: \nGGCC\n\n");
    // Replacing the slash turns "a/b" into "a_b", the name of the other chain, so the save must be
    // refused instead of one chain overwriting the other.
    EXPECT_FALSE(save_chains(dir.file("saved"), {{"a/b", "A"}, {"a_b", "C"}}, error));
    EXPECT_NE(error.find("two chains would be saved as"), std::string::npos);
}

}  // namespace
