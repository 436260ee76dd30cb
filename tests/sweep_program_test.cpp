// hybridex-sweep as a whole program: the same files whatever the threads,
// shards that add up to the whole sweep, refused inputs with their statuses,
// outputs that never appear half-written, and the plot.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "sweep_support.h"

namespace {

// The program runs with a scratch folder as its working directory, so SAMPLES_DIR has to lead here
// from any folder. The file's name matters too: the chain is called chain61 after it, and the
// "same chain twice" case looks for that name.
const std::string C61 = std::string(SAMPLES_DIR) + "/chain61.txt";
const std::string C200 = std::string(SAMPLES_DIR) + "/chain200.txt";

// The sweep that most tests here share. The fixed seed makes separate runs comparable byte for
// byte. `more` goes last and should not repeat an option set here, since an option such as --seed
// given twice is refused; --chain may be repeated.
std::vector<std::string> design(const std::vector<std::string> &more)
{
    // Three chains (two files and one random chain of 300 letters), four error rates (0:60:20 is
    // 0, 20, 40 and 60) and three tables make 3 * 4 * 3 = 36 tables. The row counts and panel
    // titles expected below rest on these numbers.
    std::vector<std::string> args = {"--chain", C61, "--chain", C200, "--random", "1", "--length", "300",
                                     "--errors", "0:60:20", "--tables", "3", "--repetitions", "4",
                                     "--seed", "99", "--quiet"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The walks alone, and the walks beside the graph (one more row a table).
struct MethodChoice {
    std::vector<std::string> args;
    // Multiplied by the 36 tables of design() to get the expected row count: 36 * 4 = 144 for the
    // walks, 36 * 5 = 180 with the graph beside them.
    std::size_t rows_per_table;
};
// The first choice passes no --method and so tests the default. Its 4 rows a table go with
// --repetitions 4 in design(), so the two numbers have to change together.
const MethodChoice METHODS[] = {{{}, 4}, {{"--method", "walk,graph"}, 5}};

// Takes `more` by value because it appends the method's options to it before design() puts its own
// in front.
std::vector<std::string> with(const MethodChoice &method, std::vector<std::string> more)
{
    more.insert(more.end(), method.args.begin(), method.args.end());
    return design(more);
}

TEST(SweepProgram, SameFilesWithOneThreadAndWithEight)
{
    for (const MethodChoice &method : METHODS) {
        // The row count, 4 or 5, is enough to tell in a failure message which method choice was
        // running.
        SCOPED_TRACE(method.rows_per_table);
        // Two folders let both runs use the same relative output names, so that their command
        // lines differ in --jobs alone and neither overwrites the other's files.
        ScratchDir one, eight;
        SweepRun a = run_sweep_program(with(method, {"--jobs", "1", "--out", "rows.csv", "--summary", "summary.csv"}),
                                       one.path());
        SweepRun b = run_sweep_program(with(method, {"--jobs", "8", "--out", "rows.csv", "--summary", "summary.csv"}),
                                       eight.path());
        // A failed run ends the test here, with its standard error shown, instead of going on to
        // compare files that may not exist.
        ASSERT_EQ(a.run.status, 0) << a.err;
        ASSERT_EQ(b.run.status, 0) << b.err;
        std::string rows = read_file(one.file("rows.csv"));
        // Two empty or equally truncated files would also compare equal, so the count is checked
        // first: 144 rows for the walks, 180 with the graph.
        EXPECT_EQ(csv_rows(rows).size(), 3u * 4 * 3 * method.rows_per_table);
        EXPECT_EQ(rows, read_file(eight.file("rows.csv")));
        EXPECT_EQ(read_file(one.file("summary.csv")), read_file(eight.file("summary.csv")));
        // Standard output holds the same rows as --out.
        SweepRun c = run_sweep_program(with(method, {"--jobs", "3"}), one.path());
        // Run without --out and with a third thread count. The text was read into `rows` before
        // this run, so sharing the folder of the first one does no harm.
        EXPECT_EQ(c.run.out, rows);
    }
}

// Shard files put together as docs/cluster.md says: the first whole, the header
// of each later one dropped.
TEST(SweepProgram, ShardsPutTogetherAreTheWholeSweep)
{
    // One folder serves all the runs, because without --out the rows come back on standard output
    // and nothing has to be kept apart.
    ScratchDir dir;
    for (const MethodChoice &method : METHODS) {
        SweepRun whole = run_sweep_program(with(method, {}), dir.path());
        ASSERT_EQ(whole.run.status, 0) << whole.err;
        // 2 divides the 36 tables evenly, 5 does not, and 50 is more than there are tables.
        for (int n : {2, 5, 50}) {
            SCOPED_TRACE(std::to_string(n) + " shards, " + std::to_string(method.rows_per_table) + " rows a table");
            std::string joined;
            for (int i = 1; i <= n; ++i) {
                SweepRun part =
                    run_sweep_program(with(method, {"--shard", std::to_string(i) + "/" + std::to_string(n)}), dir.path());
                ASSERT_EQ(part.run.status, 0) << part.err;
                std::string text = part.run.out;
                // Cuts through the first CRLF, the 2 being its length. Every part therefore needs
                // its header line, even one that has no rows: without a CRLF, find() gives npos,
                // npos + 2 wraps round to 1, and the cut falls in the wrong place.
                joined += i == 1 ? text : text.substr(text.find("\r\n") + 2);
            }
            // Joined in the order 1 to n with no sorting, so each shard must hold a consecutive
            // stretch of the whole sweep's rows. Dealing rows out in turn would fail here even
            // with no row lost.
            EXPECT_EQ(joined, whole.run.out);
        }
    }
}

struct BadInput {
    const char *what;
    std::vector<std::string> args;
    // In the cases below, 2 stands for a command line refused by itself, and 1 for a chain, file
    // or folder that turns out unusable once the options have been accepted.
    int status;
    std::string message;  // a part of standard error: the file, record and position, or the option
};

// A gzip file of a FASTA record, cut short halfway.
void write_cut_gzip(const std::string &path)
{
    // The complete file is written beside the cut one first, since its compressed size, and so its
    // halfway point, is known only after it has been closed.
    std::string whole = path + ".whole";
    gzFile file = gzopen(whole.c_str(), "wb");
    // ASSERT_ macros return from the function they stand in, which is why this one returns void. A
    // failure here marks the test as failed but does not stop the caller.
    ASSERT_NE(file, nullptr);
    std::string record = ">cut\n";
    // A fixed formula gives the same letters on every run. It starts with indices 0, 7, 6, 6, 5,
    // 4, that is AACCGT, and repeats after 24 letters. Enough must survive the cut for the header
    // to be read, because the case expects "record 1 (cut), position ".
    for (int i = 0; i < 400; ++i)
        record += "ACGTTGCA"[(i * 7 + i / 3) % 8];
    // gzputs returns the number of characters written, or a negative number on error, so comparing
    // with the full size catches both a failure and a short write.
    ASSERT_EQ(gzputs(file, record.c_str()), static_cast<int>(record.size()));
    // Closing flushes the remaining compressed data and writes the gzip trailer; reading the file
    // back before this would give an incomplete "whole".
    ASSERT_EQ(gzclose(file), Z_OK);
    std::string bytes = read_file(whole);
    // The lost half includes the trailer with the checksum and length, so a reader meets the end
    // of the file in the middle of the stream.
    write_file(path, bytes.substr(0, bytes.size() / 2));
    std::remove(whole.c_str());
}

// The options a case leaves out are added, so that every case has all three
// outputs to leave alone.
std::vector<std::string> with_outputs(std::vector<std::string> args)
{
    const std::pair<std::string, std::string> outputs[] = {
        {"--out", "rows.csv"}, {"--summary", "summary.csv"}, {"--plot", "plot.svg"}};
    // An output that the case names itself is kept: a case with --out x.csv gets only --summary
    // and --plot added. The search needs the option as an argument of its own, so "--out=x.csv"
    // would not be recognised.
    for (const auto &output : outputs)
        if (std::find(args.begin(), args.end(), output.first) == args.end())
            args.insert(args.end(), {output.first, output.second});
    // Small tables, so that a case that is not refused ends soon.
    args.insert(args.end(), {"--tables", "1", "--quiet"});
    // Left alone when the case sets it, so that "zero repetitions" is tested with its own 0.
    if (std::find(args.begin(), args.end(), "--repetitions") == args.end())
        args.insert(args.end(), {"--repetitions", "1"});
    return args;
}

// Every refusal: its status, a message that says what is at fault, nothing
// on standard output, no new file and the earlier results as they were.
TEST(SweepProgram, BadInputsAreRefusedWithTheirStatus)
{
    ScratchDir dir;
    // Serves as both the old rows and the old summary. A run that replaces, empties or appends to
    // either file changes these bytes and is caught in the loop below.
    const std::string earlier = "chain,error_percent\r\nearlier,10\r\n";
    write_file(dir.file("rows.csv"), earlier);
    write_file(dir.file("summary.csv"), earlier);
    // The first record is good, so the message has to count records as well as letters: the N is
    // at position 3 of record 2.
    write_file(dir.file("bad.fa"), ">ok\nACGT\n>bad\nACNGT\n");
    // Has two uses: a well-formed chain too short to hold any oligonucleotide of the library, and
    // a plain file standing where --save-chains and --spectrum would need a folder.
    write_file(dir.file("tiny.fa"), ">tiny\nACGT\n");
    // With its N in the middle of five letters, each window of 3 contains it: ACN, CNG and NGT.
    // That makes --window 3 find nothing to use.
    write_file(dir.file("all_n.fa"), ">n\nACNGT\n");
    write_file(dir.file("empty.fa"), "");
    // One letter past the limit of 5000, so the error is expected at position 5001. The header is
    // not a FASTA one, and the record goes by the file's name, "long".
    write_file(dir.file("long.txt"), "Generated DNA chain: \n" + std::string(5001, 'G') + "\n");
    write_file(dir.file("locked.fa"), ">locked\nACGT\n");
    ASSERT_EQ(chmod(dir.file("locked.fa").c_str(), 0), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    write_cut_gzip(dir.file("cut.fa.gz"));
    // Taken after the last fixture is made and before the first run. A fixture added below this
    // line would make every case fail its comparison of names.
    const std::vector<std::string> files = entries(dir.path());
    const std::string chain = C61;
    std::vector<BadInput> cases = {
        {"unknown option", {"--chain", chain, "--frobnicate"}, 2, "frobnicate"},
        {"option without its value", {"--chain", chain, "--tables"}, 2, "--tables"},
        {"option given twice", {"--chain", chain, "--seed", "1", "--seed", "2"}, 2, "--seed"},
        {"no chains", {"--errors", "10"}, 2, "no chains"},
        {"range going down", {"--chain", chain, "--errors", "50:10:10"}, 2, "--errors 50:10:10"},
        {"range step 0", {"--chain", chain, "--errors", "0:90:0"}, 2, "--errors 0:90:0"},
        {"range of two parts", {"--chain", chain, "--errors", "0:90"}, 2, "--errors 0:90"},
        {"percentage 100", {"--chain", chain, "--errors", "0,100"}, 2, "--errors 0,100"},
        {"negative percentage", {"--chain", chain, "--errors", "-5"}, 2, "--errors -5"},
        {"letters as percentage", {"--chain", chain, "--errors", "ten"}, 2, "--errors ten"},
        {"empty list item", {"--chain", chain, "--errors", "10,,20"}, 2, "--errors 10,,20"},
        {"negative errors of 100", {"--chain", chain, "--negative", "100"}, 2, "--negative 100"},
        {"odd temperature", {"--chain", chain, "--temperatures", "31,34"}, 2, "--temperatures 31,34"},
        {"temperatures going down", {"--chain", chain, "--temperatures", "32,30"}, 2, "--temperatures 32,30"},
        {"temperature over 64", {"--chain", chain, "--temperatures", "30,66"}, 2, "--temperatures 30,66"},
        {"lmer too short", {"--chain", chain, "--library", "lmer:3"}, 2, "--library lmer:3"},
        {"library twice", {"--chain", chain, "--library", "isothermal,isothermal"}, 2, "--library isothermal,isothermal"},
        {"tables not a number", {"--chain", chain, "--tables", "x"}, 2, "--tables"},
        {"zero jobs", {"--chain", chain, "--jobs", "0"}, 2, "--jobs"},
        {"negative seed", {"--chain", chain, "--seed", "-1"}, 2, "--seed"},
        {"seed over 32 bits", {"--chain", chain, "--seed", "4294967296"}, 2, "--seed"},
        {"shard 0", {"--chain", chain, "--seed", "1", "--shard", "0/3"}, 2, "--shard 0/3"},
        {"shard past its count", {"--chain", chain, "--seed", "1", "--shard", "4/3"}, 2, "--shard 4/3"},
        {"shard without a count", {"--chain", chain, "--seed", "1", "--shard", "2"}, 2, "--shard 2"},
        {"shard without a seed", {"--chain", chain, "--shard", "1/2"}, 2, "--shard needs --seed"},
        {"random without lengths", {"--random", "3"}, 2, "go together"},
        {"no random chain", {"--random", "0", "--length", "10"}, 2, "--random"},
        {"length above 5000", {"--random", "1", "--length", "5001"}, 2, "--length"},
        {"unknown method", {"--chain", chain, "--method", "tree"}, 2, "--method tree"},
        {"method in capitals", {"--chain", chain, "--method", "GRAPH"}, 2, "--method GRAPH"},
        {"method twice", {"--chain", chain, "--method", "walk,graph,walk"}, 2, "--method walk,graph,walk"},
        {"empty method", {"--chain", chain, "--method", "walk,"}, 2, "--method walk,"},
        {"graph on a standard library", {"--chain", chain, "--method", "walk,graph", "--library", "isothermal,lmer:10"},
         2, "--method graph rebuilds from the isothermal libraries of 30 and 32 C only, not from --library lmer:10"},
        {"graph at other temperatures", {"--chain", chain, "--method", "graph", "--temperatures", "40,48"}, 2,
         "isothermal libraries of 30 and 32 C only, not from --library isothermal at 40,48 C"},
        {"all in a list", {"--chain", chain, "--method", "walk,all"}, 2, "--method walk,all"},
        {"zero repetitions", {"--chain", chain, "--repetitions", "0"}, 2, "--repetitions"},
        {"plot not svg", {"--chain", chain, "--plot", "plot.png"}, 2, "--plot plot.png: the name must end in .svg"},
        {"two outputs one file", {"--chain", chain, "--out", "x.csv", "--summary", "x.csv"}, 2, "both x.csv"},
        {"plot script over the rows", {"--chain", chain, "--out", "p.gp", "--plot", "p.svg"}, 2, "both p.gp"},
        {"seed times past 32 bits", {"--chain", chain, "--seed", "4294967000"}, 2, "reach past 4294967295"},
        {"window of 0 letters", {"--chain", chain, "--window", "0"}, 2, "--window 0"},
        {"window over 5000 letters", {"--chain", chain, "--window", "5001:10"}, 2, "--window 5001:10"},
        {"window step 0", {"--chain", chain, "--window", "100:0"}, 2, "--window 100:0"},
        {"window step missing", {"--chain", chain, "--window", "100:"}, 2, "--window 100:"},
        {"window not a number", {"--chain", chain, "--window", "abc"}, 2, "--window abc"},
        {"window without chain files", {"--random", "1", "--length", "100", "--window", "50"}, 2, "give --chain"},
        {"no window without N", {"--chain", dir.file("all_n.fa"), "--window", "3"}, 1,
         dir.file("all_n.fa") + ": no window of 3 letters"},
        {"chain that does not exist", {"--chain", dir.file("none.fa")}, 1, dir.file("none.fa") + ": cannot open"},
        {"chain that is a folder", {"--chain", dir.file("folder")}, 1, dir.file("folder") + ": cannot read"},
        {"empty chain file", {"--chain", dir.file("empty.fa")}, 1, dir.file("empty.fa") + ": no header line"},
        {"record with N", {"--chain", dir.file("bad.fa")}, 1, dir.file("bad.fa") + ", record 2 (bad), position 3: 'N'"},
        {"gzip cut short", {"--chain", dir.file("cut.fa.gz")}, 1, dir.file("cut.fa.gz") + ", record 1 (cut), position "},
        {"chain file too long without --window", {"--chain", dir.file("long.txt")}, 1,
         dir.file("long.txt") + ", record 1 (long), position 5001: more than 5000 letters; --window"},
        {"bad file after a good one", {"--chain", chain, "--chain", dir.file("bad.fa")}, 1,
         dir.file("bad.fa") + ", record 2 (bad)"},
        {"chain without libraries", {"--chain", dir.file("tiny.fa")}, 1,
         dir.file("tiny.fa") + ": chain tiny (4 letters) holds no oligonucleotide of exactly 30 C"},
        {"random chain without libraries", {"--random", "1", "--length", "5"}, 1,
         "--random: chain random_5_1 (5 letters) holds no oligonucleotide"},
        {"same chain twice", {"--chain", chain, "--chain", chain}, 1,
         chain + ": two chains are named chain61 (the first from " + chain + ")"},
        {"chains saved into a file", {"--chain", chain, "--save-chains", dir.file("tiny.fa/saved")}, 1,
         "cannot make the folder " + dir.file("tiny.fa/saved")},
        {"spectrum into a file", {"--chain", chain, "--spectrum", dir.file("tiny.fa/spectrum")}, 1,
         "cannot make the folder " + dir.file("tiny.fa/spectrum")},
        {"out to a full device", {"--chain", chain, "--out", "/dev/full"}, 1, "cannot write /dev/full"},
        {"out into a missing folder", {"--chain", chain, "--out", dir.file("no/rows.csv")}, 1,
         "cannot write " + dir.file("no/rows.csv")},
        {"summary to a full device", {"--chain", chain, "--summary", "/dev/full"}, 1, "cannot write /dev/full"},
        {"rebuilt to a full device", {"--chain", chain, "--rebuilt", "/dev/full"}, 1, "cannot write /dev/full"},
        {"rebuilt and rows both on standard output", {"--chain", chain, "--out", "-", "--rebuilt", "-"}, 2,
         "--rebuilt - and --out -"},
        {"rebuilt and rows one file", {"--chain", chain, "--out", "x.csv", "--rebuilt", "x.csv"}, 2, "both x.csv"},
        {"resume without a seed", {"--chain", chain, "--resume"}, 2, "--resume needs --seed"},
        {"resume to standard output", {"--chain", chain, "--seed", "1", "--resume", "--out", "-"}, 2,
         "--resume needs --out FILE"},
        {"resume with rebuilt chains", {"--chain", chain, "--seed", "1", "--resume", "--rebuilt", "r.fa"}, 2,
         "--rebuilt cannot be resumed"},
    };
    // Permissions do not stop root from reading.
    if (geteuid() != 0)
        cases.push_back({"chain that cannot be read", {"--chain", dir.file("locked.fa")}, 1,
                         dir.file("locked.fa") + ": cannot open"});
    // All cases share the one folder. This works because each must leave it as found, but it also
    // means that a case which does change a file makes the later ones fail with it.
    for (const BadInput &c : cases) {
        SCOPED_TRACE(c.what);
        SweepRun r = run_sweep_program(with_outputs(c.args), dir.path());
        // EXPECT rather than ASSERT, so that one wrong case does not keep the rest of the table
        // from running.
        EXPECT_EQ(r.run.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Holds also for the cases that ask for --out -: they must be refused before the header is
        // printed.
        EXPECT_EQ(r.run.out, "");
        EXPECT_EQ(read_file(dir.file("rows.csv")), earlier);
        EXPECT_EQ(read_file(dir.file("summary.csv")), earlier);
        // Compares names only, which is why the contents of the two earlier files are read
        // separately. A leftover temporary file, a plot.gp or a new folder shows up here.
        EXPECT_EQ(entries(dir.path()), files);
    }
}

TEST(SweepProgram, RefusedRunLeavesNoHalfWrittenOutput)
{
    ScratchDir dir;
    write_file(dir.file("rows.csv"), "earlier rows\n");
    // Well-formed FASTA; it is refused because four letters are too few for the library, as with
    // tiny.fa above.
    write_file(dir.file("bad.fa"), ">ok\nACGT\n");
    // The summary cannot be written, so the rows, complete in their
    // temporary file by then, must not replace the earlier file either...
    SweepRun r = run_sweep_program(design({"--out", "rows.csv", "--summary", "/dev/full"}), dir.path());
    EXPECT_EQ(r.run.status, 1);
    // ... and a chain refused before any work touches nothing.
    SweepRun s = run_sweep_program({"--chain", "bad.fa", "--out", "rows.csv", "--quiet"}, dir.path());
    EXPECT_EQ(s.run.status, 1);
    // ... and rows that stop fitting on the disk are dropped whole.
    SweepRun t = run_sweep_program(design({"--out", "rows.csv"}), dir.path(), {}, 4096);
    EXPECT_EQ(t.run.status, 1);
    // The 4096 passed to the run limits the size of a file it may write, and the 144 rows need
    // more. "File too large" is the system's text for EFBIG; seeing it with status 1 shows that
    // the program handled the failed write and was not killed by SIGXFSZ.
    EXPECT_NE(t.err.find("cannot write rows.csv: File too large"), std::string::npos) << t.err;
    // Checked once, after all three runs, so a replacement by any of them is caught.
    EXPECT_EQ(read_file(dir.file("rows.csv")), "earlier rows\n");
    // The comparison depends on order, so entries() has to give the names sorted. A temporary file
    // left by any of the three runs would add a name.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"bad.fa", "rows.csv"}));
}

TEST(SweepProgram, HelpListsEveryOptionWithItsDefault)
{
    ScratchDir dir;
    SweepRun help = run_sweep_program({"--help"}, dir.path());
    EXPECT_EQ(help.run.status, 0);
    // Defaults are searched for beside the options: 0:90:10 for the errors, walk for the method,
    // the clock for the seed and every core for the jobs. The search only shows that a text occurs
    // somewhere in the help.
    for (const char *text : {"--chain", "--random", "--length", "--save-chains", "--errors", "0:90:10", "--tables",
                             "--repetitions", "--method", "walk", "--seed", "the clock", "--jobs", "every core", "--shard", "--out",
                             "--summary", "--plot", "--quiet", "--version", "--window", "soft-masked"})
        EXPECT_NE(help.run.out.find(text), std::string::npos) << text;
    SweepRun version = run_sweep_program({"--version"}, dir.path());
    EXPECT_EQ(version.run.status, 0);
    // Compared whole, so nothing else may be printed. The std::string in front is needed because
    // two string literals cannot be joined with +.
    EXPECT_EQ(version.run.out, std::string("hybridex-sweep ") + SWEEP_VERSION + "\n");
}

// The seed the clock gave is reported, and running again with it gives the
// same rows.
TEST(SweepProgram, ClockSeedIsReportedAndReplays)
{
    ScratchDir dir;
    // Neither --seed nor --quiet is given: the first would take the clock out of play, and the
    // second would silence the line that the seed is read from.
    SweepRun first = run_sweep_program({"--chain", C61, "--tables", "1", "--repetitions", "2", "--errors", "10"}, dir.path());
    ASSERT_EQ(first.run.status, 0) << first.err;
    std::size_t at = first.err.find("hybridex-sweep: seed ");
    ASSERT_NE(at, std::string::npos) << first.err;
    // 21 is the length of "hybridex-sweep: seed ". With that text at 0 and the seed 12345, the
    // newline is at 26 and 26 - 0 - 21 = 5 characters are taken. Searching for the newline from
    // `at` keeps earlier lines of standard error out of it.
    std::string seed = first.err.substr(at + 21, first.err.find('\n', at) - at - 21);
    SweepRun again = run_sweep_program({"--chain", C61, "--tables", "1", "--repetitions", "2", "--errors", "10",
                                        "--seed", seed, "--quiet"},
                                       dir.path());
    EXPECT_EQ(again.run.out, first.run.out);
    EXPECT_EQ(again.err, "");
}

bool python_present()
{
    // Imports the very module that the plot test uses, so a Python installation without it counts
    // as absent too.
    return std::system("python3 -c 'import xml.dom.minidom' >/dev/null 2>&1") == 0;
}

TEST(SweepProgram, PlotDrawnByGnuplotHasAPanelPerChainLengthAndMeasure)
{
    // command -v exits with 0 only if the shell finds the program. GTEST_SKIP returns from the
    // test, so nothing below runs without gnuplot.
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    ScratchDir dir;
    SweepRun r = run_sweep_program(design({"--plot", "plot.svg", "--summary", "summary.csv"}), dir.path());
    ASSERT_EQ(r.run.status, 0) << r.err;
    std::string svg = read_file(dir.file("plot.svg"));
    std::string script = read_file(dir.file("plot.gp"));
    // The script is saved beside the picture under the same name with .gp, and must contain the
    // command that draws the picture again from it.
    EXPECT_NE(script.find("gnuplot plot.gp > plot.svg"), std::string::npos);
    // The lengths of the three chains in design(); with two measures they make six panels.
    for (const char *length : {"61", "200", "300"})
        for (const char *measure : {"identity", "compatibility"}) {
            // Each panel's title, once.
            std::string title = std::string("<text>") + measure + ", " + length + " letters</text>";
            std::size_t first = svg.find(title);
            EXPECT_NE(first, std::string::npos) << title;
            // If the title was not found at all, first + 1 wraps round to 0 and this search covers
            // the whole text again, so only the check above fails.
            EXPECT_EQ(svg.find(title, first + 1), std::string::npos) << title;
        }
    // Comes after the checks on titles, so those still count on a machine without Python; only the
    // XML check is left out.
    if (!python_present())
        GTEST_SKIP() << "python3 is missing: the SVG is not checked as XML";
    // The parser raises an exception on malformed XML, which makes python3 exit with a status
    // other than 0. The folder's path stands in single quotes and so must not contain one.
    std::string check = "cd '" + dir.path() + "' && python3 -c 'import xml.dom.minidom as m; m.parse(\"plot.svg\")'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(SweepProgram, WithoutGnuplotTheDataIsWrittenAndTheMessageSaysWhatToInstall)
{
    ScratchDir dir;
    // An empty folder used as the whole PATH hides gnuplot even on a machine where it is
    // installed.
    ASSERT_EQ(mkdir(dir.file("empty").c_str(), 0755), 0);
    SweepRun r = run_sweep_program(design({"--out", "rows.csv", "--summary", "summary.csv", "--plot", "plot.svg"}),
                                   dir.path(), {"PATH=" + dir.file("empty")});
    EXPECT_EQ(r.run.status, 1);
    EXPECT_NE(r.err.find("gnuplot was not found on PATH"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("gnuplot-nox"), std::string::npos) << r.err;
    // No plot.svg, not even an empty one, while plot.gp stays so that the picture can be drawn
    // later. The folder "empty" is the test's own.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"empty", "plot.gp", "rows.csv", "summary.csv"}));
    // The full 144 rows: the failure to draw must not cost any of the sweep's results.
    EXPECT_EQ(csv_rows(read_file(dir.file("rows.csv"))).size(), 3u * 4 * 3 * 4);
}

}  // namespace
