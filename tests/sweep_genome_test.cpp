// Genome-sized input: a multi-FASTA of records between 10 000 and 100 000
// letters with runs of N and soft-masked stretches, plain and gzip, cut into
// windows and checked against windows cut by brute force; gzip files cut
// short or corrupted anywhere are refused; the sweep reports what it left out.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cctype>
#include <map>

#include "chain_source.h"
#include "random.h"
#include "sweep_support.h"
#include "oligo_fixtures.h"

namespace {

// Makes three reproducible records, writes them as plain and gzip FASTA, and compares what
// read_chain_source cuts from them with a plain cut over whole strings. The fixture builds both
// files anew for each test, and damaged gzip files are written under other names, so the good ones
// stay usable as a control. Short literal records cover the edges of windowing. The remaining
// tests run the whole program and look at its rows, its standard error, the notes in its summary,
// and the absence of output after a refusal.
struct Record {
    std::string name;
    std::string letters;  // as written, soft-masked parts in lower case
};

// Random letters with runs of N and a lower-case stretch, drawn from the
// project's generator so that every run makes the same file.
std::vector<Record> genome_records()
{
    // The records depend on the seed and on the order of the draws: one more draw in this function
    // changes all the letters and runs after it.
    random_seed(20240611u);
    std::vector<Record> records;
    for (int length : {10000, 37017, 100000}) {
        Record r{"contig_" + std::to_string(length), {}};
        for (int i = 0; i < length; ++i)
            r.letters += "ACGT"[random_next() % 4];
        for (int run = 0; run < 3; ++run) {
            // The start is at most length - 601 and a run at most 500 letters, so a run ends
            // inside the record and the replacement keeps its length. Runs may overlap, so there
            // can be fewer than three separate ones.
            std::size_t at = random_next() % static_cast<unsigned>(length - 600);
            std::size_t n = 1 + random_next() % 500;
            r.letters.replace(at, n, std::string(n, 'N'));
        }
        // Done after the runs of N, so an N in this stretch becomes n. The shortest record has
        // 10000 letters, so the range fits in all three.
        for (std::size_t i = 2000; i < 3000; ++i)
            r.letters[i] = static_cast<char>(std::tolower(r.letters[i]));
        records.push_back(r);
    }
    return records;
}

// The text after the name is there to be dropped: the tests expect the name alone. Lines hold 60
// letters and the last one the rest, 40 for the record of 10000.
std::string fasta_of(const std::vector<Record> &records)
{
    std::string text;
    for (const Record &r : records) {
        text += ">" + r.name + " a description\n";
        for (std::size_t i = 0; i < r.letters.size(); i += 60)
            text += r.letters.substr(i, 60) + "\n";
    }
    return text;
}

// Compresses everything in one call, which works only because the output buffer is large enough
// from the start.
std::string gzip_of(const std::string &bytes)
{
    // compressBound reckons with the zlib wrapper; gzip's header and trailer are a few bytes
    // longer, and the extra 64 leave room for them.
    uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 64;
    std::string out(size, '\0');
    // Zeroed, because null allocator fields tell zlib to use its own allocation functions.
    z_stream z{};
    // windowBits 15 + 16: a gzip member, header and trailer included.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END says that all input was taken and the trailer written; Z_OK here would mean
    // that the buffer was too small.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Drops the unused end of the buffer. Left in place, those zero bytes would follow the gzip
    // member in the file.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The windows as the option describes them, cut from the whole record.
std::vector<Chain> windows_by_brute_force(const std::vector<Record> &records, int length, int step,
                                          std::map<std::string, long long> &left_out)
{
    // `left_out` is added to, not cleared, so callers pass an empty map. A record that loses no
    // window gets no entry here.
    std::vector<Chain> windows;
    for (const Record &r : records) {
        // Soft-masked letters count as ordinary ones, and an n becomes N and is left out like any
        // other.
        std::string upper = r.letters;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(c));
        // The length is added on the left because size minus length would wrap round for a record
        // shorter than a window. With 10000 letters and 5000:1234 the starts are 0, 1234, 2468,
        // 3702 and 4936; the next, 6170, would run past the end, so there are five windows.
        for (std::size_t s = 0; s + static_cast<std::size_t>(length) <= upper.size(); s += static_cast<std::size_t>(step)) {
            std::string w = upper.substr(s, static_cast<std::size_t>(length));
            if (w.find_first_not_of("ACGT") != std::string::npos) {
                ++left_out[r.name];
                continue;
            }
            // Names count from 1 and include both ends: start 0 with length 1000 gives
            // contig_10000:1-1000.
            windows.push_back({r.name + ":" + std::to_string(s + 1) + "-" + std::to_string(s + length), w});
        }
    }
    return windows;
}

class SweepGenome : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The generator is seeded again each time, so each test sees the same records whichever
        // tests ran before it.
        records = genome_records();
        plain = dir.file("genome.fa");
        gzipped = dir.file("genome.fa.gz");
        write_file(plain, fasta_of(records));
        write_file(gzipped, gzip_of(fasta_of(records)));
    }
    ScratchDir dir;
    std::vector<Record> records;
    std::string plain, gzipped;
};

TEST_F(SweepGenome, WindowsAreTheRecordsCutByBruteForce)
{
    // Length, then step: windows that touch, overlap or leave gaps, and a window at each single
    // letter. That last shape looks at 147017 windows over the three records.
    const Windowing shapes[] = {{1000, 1000}, {5000, 1234}, {700, 2500}, {1, 1}, {4999, 4999}};
    for (const Windowing &w : shapes)
        for (const std::string &path : {plain, gzipped}) {
            SCOPED_TRACE(path + " window " + std::to_string(w.length) + ":" + std::to_string(w.step));
            std::map<std::string, long long> left_out;
            std::vector<Chain> expected = windows_by_brute_force(records, w.length, w.step, left_out);
            std::vector<Chain> chains;
            std::vector<RecordWindows> counts;
            std::string error;
            ASSERT_TRUE(read_chain_source(path, chains, error, w, &counts)) << error;
            // The sizes must agree before the loop uses one index for both lists.
            ASSERT_EQ(chains.size(), expected.size());
            for (std::size_t i = 0; i < chains.size(); ++i) {
                // ASSERT stops at the first difference; one shifted window would otherwise print a
                // failure for each window after it.
                ASSERT_EQ(chains[i].name, expected[i].name);
                ASSERT_EQ(chains[i].letters, expected[i].letters) << chains[i].name;
            }
            // One count for each record, in the order of the file, those that lost nothing
            // included.
            ASSERT_EQ(counts.size(), records.size());
            for (std::size_t r = 0; r < records.size(); ++r) {
                EXPECT_EQ(counts[r].record, records[r].name);
                EXPECT_EQ(counts[r].letters, static_cast<long long>(records[r].letters.size()));
                // Indexing the map gives 0 for a record without an entry, which is the count
                // expected for it.
                EXPECT_EQ(counts[r].left_out, left_out[records[r].name]);
            }
        }
}

// Without --window the refusals of a long record and of an N say that the
// option exists.
TEST_F(SweepGenome, WithoutWindowsLongRecordsAndNAreRefusedNamingTheOption)
{
    std::string clean = dir.file("clean.fa.gz");
    // The part after the last N of the longest record, in either case since the lower-case stretch
    // may hold an n. Nothing but its length can then be the reason for the refusal.
    std::string letters = records[2].letters.substr(records[2].letters.find_last_of("Nn") + 1);
    // Makes sure that the seed left a tail long enough to be refused; a shorter one would be
    // accepted and the case would test nothing.
    ASSERT_GT(letters.size(), 5000u);
    write_file(clean, gzip_of(">clean\n" + letters + "\n"));
    // `message` is all that follows the path, and the whole error is compared. Positions count
    // from 1, hence the + 1 on what find returns, and 5001 is the first letter too many.
    struct Case {
        std::string path, message;
    } cases[] = {
        {clean, ", record 1 (clean), position 5001: more than 5000 letters; --window L[:STEP] cuts longer records into windows"},
        {gzipped, ", record 1 (contig_10000), position " + std::to_string(records[0].letters.find('N') + 1) +
                      ": 'N' is not one of A, C, G, T; --window L leaves out the windows that hold such letters"},
    };
    for (const Case &c : cases) {
        std::vector<Chain> chains;
        std::string error;
        EXPECT_FALSE(read_chain_source(c.path, chains, error));
        EXPECT_EQ(error, c.path + c.message);
    }
}

// Every cut of the gzip file is refused, however much of the last record
// it still holds, and a flipped byte anywhere too; the whole file reads.
TEST_F(SweepGenome, GzipCutShortOrCorruptIsRefusedWhereverItBreaks)
{
    const std::string whole = read_file(gzipped);
    std::string cut = dir.file("cut.fa.gz");
    // Ten bytes are the gzip header alone, and 40 reach a little into the data. Without the last 8
    // bytes all the compressed data is there but the checksum and length are gone; without the
    // last one the length is incomplete.
    for (std::size_t keep : {std::size_t(10), std::size_t(40), whole.size() / 3, whole.size() / 2, whole.size() - 8,
                             whole.size() - 1}) {
        SCOPED_TRACE("first " + std::to_string(keep) + " bytes");
        write_file(cut, whole.substr(0, keep));
        std::vector<Chain> chains;
        std::string error;
        // With these windows the undamaged file is accepted, as the end of the test shows, so the
        // cut is the only reason left to refuse.
        EXPECT_FALSE(read_chain_source(cut, chains, error, {1000, 1000}));
        EXPECT_EQ(error.rfind(cut, 0), 0u) << error;
        EXPECT_NE(error.find("the gzip data ends early"), std::string::npos) << error;
        // Records read before the break must not be handed over, or a caller could take part of a
        // genome for the whole.
        EXPECT_TRUE(chains.empty());
    }
    // One byte in the middle of the compressed data and one in the checksum, which fills the first
    // four of the last eight bytes.
    for (std::size_t at : {whole.size() / 2, whole.size() - 6}) {
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        std::string bad = whole;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        write_file(cut, bad);
        std::vector<Chain> chains;
        std::string error;
        EXPECT_FALSE(read_chain_source(cut, chains, error, {1000, 1000}));
        // Only the general words are looked for, since a flipped byte may show as invalid data or
        // not until the checksum.
        EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    }
    std::vector<Chain> chains;
    std::string error;
    EXPECT_TRUE(read_chain_source(gzipped, chains, error, {1000, 1000})) << error;
}

// Small records where the edges of windowing show.
TEST(SweepWindows, EdgesOfWindowing)
{
    // `names` are the windows expected, in order. A case with a non-empty `error` must be refused,
    // and its names and note are then not looked at.
    struct Case {
        const char *what;
        std::string fasta;
        Windowing windowing;
        std::vector<std::string> names;
        std::string note;   // of the first record; empty when none
        std::string error;  // a part of the message when refused
    };
    // In ACGTNACGTA there are 7 windows of 4 at step 1, and the N at position 5 lies in those that
    // start at 2, 3, 4 and 5, which leaves 1, 6 and 7. In ACGTryACGT at step 3 only the window 4-7
    // of three touches r or y.
    const Case cases[] = {
        {"last partial window dropped", ">r\nACGTACGTAC\n", {4, 4}, {"r:1-4", "r:5-8"}, "", ""},
        {"overlapping windows", ">r\nACGTAC\n", {4, 1}, {"r:1-4", "r:2-5", "r:3-6"}, "", ""},
        {"step longer than the window", ">r\nACGTACGTAC\n", {2, 5}, {"r:1-2", "r:6-7"}, "", ""},
        {"N left out but not its neighbours", ">r\nACGTNACGTA\n", {4, 1}, {"r:1-4", "r:6-9", "r:7-10"},
         "r: 4 of 7 windows of 4 letters left out for letters other than A C G T", ""},
        {"N between windows costs none", ">r\nACGNNACG\n", {3, 5}, {"r:1-3", "r:6-8"}, "", ""},
        {"IUPAC codes in lower case", ">r\nACGTryACGT\n", {4, 3}, {"r:1-4", "r:7-10"},
         "r: 1 of 3 windows of 4 letters left out for letters other than A C G T", ""},
        {"record shorter than a window", ">short\nACG\n>r\nACGT\n", {4, 4}, {"r:1-4"},
         "short: 3 letters, shorter than one window of 4; no window", ""},
        {"a window the length of the record", ">r\nACGT\n", {4, 4}, {"r:1-4"}, "", ""},
        {"a digit is still refused", ">r\nACGT\nAC1GT\n", {2, 2}, {}, "", "record 1 (r), position 7: '1' is not one of"},
        {"a gap is still refused", ">r\nAC-GT\n", {2, 2}, {}, "", "position 3: '-' is not one of"},
        {"an empty record is still refused", ">r\nACGT\n>e\n", {2, 2}, {}, "", "record 2 (e), position 1: empty record"},
        {"a chain file is windowed too", "header\nACGTAC\n", {3, 3}, {"source:1-3", "source:4-6"}, "", ""},
    };
    ScratchDir dir;
    // The name matters: a chain file has no record name, so its windows are called after the file,
    // source:1-3.
    std::string path = dir.file("source.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path, c.fasta);
        std::vector<Chain> chains;
        std::vector<RecordWindows> records;
        std::string error;
        bool ok = read_chain_source(path, chains, error, c.windowing, &records);
        ASSERT_EQ(ok, c.error.empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        std::vector<std::string> names;
        for (const Chain &chain : chains)
            names.push_back(chain.name);
        EXPECT_EQ(names, c.names);
        ASSERT_FALSE(records.empty());
        // Only the first record's note is compared, which is why the record shorter than a window
        // comes first in its case.
        EXPECT_EQ(windows_note(records[0], c.windowing), c.note);
    }
}

// The sweep on windows: rows name them, standard error and the summary's
// notes say what was left out, and a cut gzip file writes nothing.
TEST_F(SweepGenome, SweepReportsLeftOutWindowsAndRefusesACutFile)
{
    std::map<std::string, long long> left_out;
    // Steps of 20000 give 1, 2 and 5 windows in the three records, 8 before those with an N are
    // taken out.
    std::vector<Chain> expected = windows_by_brute_force(records, 5000, 20000, left_out);
    // The path stands at index 1, where the second run below replaces it. One error level, one
    // table and one repetition make one row for each window, so rows and expected windows can be
    // matched by index.
    std::vector<std::string> args = {"--chain", gzipped, "--window", "5000:20000", "--errors", "0", "--tables",
                                     "1", "--repetitions", "1", "--seed", "5", "--quiet", "--out", "rows.csv",
                                     "--summary", "summary.csv"};
    SweepRun r = run_sweep_program(args, dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    auto rows = csv_rows(read_file(dir.file("rows.csv")));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["chain"], expected[i].name);
        EXPECT_EQ(rows[i]["chain_length"], "5000");
    }
    std::string summary = read_file(dir.file("summary.csv"));
    // At least one window must have been left out, or the loop below would check no note at all.
    ASSERT_FALSE(left_out.empty());
    for (const auto &record : left_out) {
        if (record.second == 0)
            continue;
        std::string note = record.first + ": " + std::to_string(record.second) + " of ";
        EXPECT_NE(r.err.find("hybridex-sweep: " + note), std::string::npos) << r.err;
        // The line end before the # shows that the note starts a line of its own.
        EXPECT_NE(summary.find("\r\n# " + note), std::string::npos) << summary;
    }
    // The notes follow the rows; the rows before them are the usual CSV.
    EXPECT_EQ(csv_rows(summary.substr(0, summary.find("\r\n#") + 2)).size(), 1u);

    // Half the file still holds letters that could be read, yet the program must not write rows
    // for them.
    std::string whole = read_file(gzipped);
    write_file(dir.file("cut.fa.gz"), whole.substr(0, whole.size() / 2));
    // The first run left rows.csv and summary.csv in `dir`; only in a new folder does their
    // absence mean something.
    ScratchDir empty;
    args[1] = dir.file("cut.fa.gz");
    SweepRun cut = run_sweep_program(args, empty.path());
    EXPECT_EQ(cut.run.status, 1);
    EXPECT_NE(cut.err.find("the gzip data ends early"), std::string::npos) << cut.err;
    EXPECT_FALSE(file_exists(empty.file("rows.csv")));
    EXPECT_FALSE(file_exists(empty.file("summary.csv")));
}

// A window without one of hybridex's libraries (letters C alone never sum
// to exactly 30) is left out and counted, as a window of IUPAC codes is; a
// file of nothing else is refused.
TEST(SweepGenomeWindows, WindowsWithoutALibraryAreLeftOutAndCounted)
{
    ScratchDir dir;
    // 300 random letters and 200 C make five windows of 100, of which the last two are C alone.
    std::string chain = random_letters(3, 300);
    write_file(dir.file("some.fa"), ">mixed\n" + chain + std::string(200, 'C') + "\n");
    write_file(dir.file("none.fa"), ">c\n" + std::string(200, 'C') + "\n");
    // Holds no --chain; each of the two runs below puts its own in front of a copy.
    std::vector<std::string> args = {"--window", "100", "--errors", "0", "--tables", "1", "--repetitions", "1",
                                     "--seed", "5", "--quiet", "--out", "rows.csv", "--summary", "summary.csv"};
    std::vector<std::string> some = args;
    some.insert(some.begin(), {"--chain", dir.file("some.fa")});
    SweepRun r = run_sweep_program(some, dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::vector<std::string> names;
    for (auto &row : csv_rows(read_file(dir.file("rows.csv"))))
        names.push_back(row["chain"]);
    // The windows kept have the names they would have had anyway; leaving others out does not
    // renumber them.
    EXPECT_EQ(names, (std::vector<std::string>{"mixed:1-100", "mixed:101-200", "mixed:201-300"}));
    const std::string note = "mixed: 2 windows of 100 letters left out for holding no oligonucleotide of exactly 30 "
                             "or of 32 C";
    EXPECT_NE(r.err.find("hybridex-sweep: " + note), std::string::npos) << r.err;
    EXPECT_NE(read_file(dir.file("summary.csv")).find("\r\n# " + note), std::string::npos);

    ScratchDir empty;
    std::vector<std::string> none = args;
    none.insert(none.begin(), {"--chain", dir.file("none.fa")});
    SweepRun refused = run_sweep_program(none, empty.path());
    EXPECT_EQ(refused.run.status, 1);
    // With its only two windows gone the run has nothing to work on, and it fails instead of
    // writing an empty table.
    EXPECT_NE(refused.err.find("--window 100: no window left"), std::string::npos) << refused.err;
    EXPECT_FALSE(file_exists(empty.file("rows.csv")));
}

}  // namespace
