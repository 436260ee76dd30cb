// The chain file reader on small files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chain_reader.h"
#include "console_texts.h"
#include "oligo.h"
#include "oligo_fixtures.h"
#include "program_runner.h"

namespace {

// Writes small byte strings to a scratch file, has read_chain read them into a guarded buffer, and
// checks the returned length, the letters and the rest of the buffer. The expected results keep
// three outcomes apart: a positive count for a chain, 0 for a readable file without one, and -1
// for a path that cannot be read.
struct ChainCase {
    const char *name;
    std::string file;
    int length;
    std::string chain;
};

class ReadChain : public ::testing::Test {
protected:
    ScratchDir dir;
    GuardedBuffer chain;

    int read(const std::string &bytes)
    {
        write_file(dir.file("chain.txt"), bytes);
        // Renewed for each case, so that letters left by an earlier, longer chain cannot pass for
        // this one's.
        chain = GuardedBuffer();
        return read_chain(dir.file("chain.txt").c_str(), chain.data());
    }
};

TEST_F(ReadChain, TakesTheLeadingNucleotidesOfTheWordAfterTheHeader)
{
    const std::string &header = CHAIN_FILE_HEADER;
    // Reading ends at the first byte that is not A, C, G or T, so "GAT TACA" gives 3. The nul case
    // passes its size, 5, because the literal alone would end at the NUL.
    const ChainCase cases[] = {
        {"plain", header + "ACGTTGCA\n\n", 8, "ACGTTGCA"},
        {"foreign letter ends it", header + "ACGTxACGT\n", 4, "ACGT"},
        {"lower case is no nucleotide", header + "acgt\n", 0, ""},
        {"blank lines before the word", header + "\n\nGATTACA\n", 7, "GATTACA"},
        {"blanks and tabs before the word", header + " \t GAT TACA\n", 3, "GAT"},
        {"windows line ends", "head\r\n\r\nACGT\r\n\r\n", 4, "ACGT"},
        {"carriage returns only", "head\n\r\r\rACGT\r\r", 4, "ACGT"},
        {"only a header line", "ACGT\n", 0, ""},
        {"no line break at all", "ACGTACGT", 0, ""},
        {"empty file", "", 0, ""},
        {"no final line break", header + "ACG", 3, "ACG"},
        {"nul bytes", header + std::string("AC\0GT", 5), 2, "AC"},
        {"word longer than the buffer", header + std::string(5000, 'C') + "GGGG\n", 5000, std::string(5000, 'C')},
        {"exactly the buffer", header + std::string(4999, 'T') + "A", 5000, std::string(4999, 'T') + "A"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test on a mismatch, because the length is used below: -1 would turn into a
        // huge size_t.
        ASSERT_EQ(read(c.file), c.length);
        EXPECT_EQ(chain.text(), c.chain);
        EXPECT_TRUE(chain.empty_after(static_cast<size_t>(c.length)));
        EXPECT_TRUE(chain.guard_intact()) << "written past the buffer";
    }
}

TEST_F(ReadChain, RefusesWhatCannotBeRead)
{
    EXPECT_EQ(read_chain(dir.file("missing.txt").c_str(), chain.data()), -1);
    EXPECT_EQ(chain[0], JUNK) << "a file that cannot be opened leaves the buffer untouched";
    EXPECT_EQ(read_chain(dir.path().c_str(), chain.data()), -1) << "a directory is not a chain file";
}

TEST_F(ReadChain, GivesUpOnAnEndlessHeader)
{
    // /dev/zero never ends its first line: the reader stops looking after
    // 64 MiB and finds no chain rather than reading forever.
    EXPECT_EQ(read_chain("/dev/zero", chain.data()), 0);
    // The buffer is emptied here, whereas a failed open leaves its junk in place.
    EXPECT_EQ(chain[0], '\0');
}

}  // namespace
