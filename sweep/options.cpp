// Command line by CLI11: every option with its default in --help, then the
// checks that CLI11 cannot express.
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "oligo.h"
#include "platform.h"

namespace {

// A whole decimal integer of at most 9 digits (no sign, no blanks).
bool parse_small(const std::string &text, int &value)
{
    // At most nine digits keeps the value within a 32-bit int, as 999999999 is below 2147483647,
    // so atoi cannot overflow. Digits alone also rule out a minus sign, which is why callers do
    // not test for negatives. Leading zeros pass and are read as decimal: "010" gives 10. On
    // failure value is left as it was.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return true;
}

// Keeps empty pieces: "5,,10" gives "5", "" and "10", and an empty text gives one empty piece. The
// result thus holds at least one part, so callers may read parts[0] without a check, and
// parse_small refuses the empty ones.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        // After the last separator end is npos, and end - start is a huge count that substr cuts
        // down to the rest of the text. A trailing separator puts start at the text's size, where
        // substr still returns an empty string.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Returns the exit code so that a failed check is a single return statement; main passes on
// whatever differs from PARSED.
int usage_error(const std::string &message)
{
    std::fprintf(stderr, "hybridex-sweep: %s\nRun with --help for the options.\n", message.c_str());
    return EXIT_USAGE;
}

// Reduces a choice to what a method's accepts is asked about: the kind and the temperature pair.
// The temperatures are filled in for an lmer library too, while its letter count is not passed on.
RebuildLibrary rebuild_library(const LibraryChoice &library, const Temperatures &temperatures)
{
    RebuildLibrary l;
    l.isothermal = library.kind == LibraryKind::isothermal;
    l.low = temperatures.low;
    l.high = temperatures.high;
    return l;
}

// "lmer:10", or "isothermal at 40,48 C" when the temperatures are the
// reason.
std::string library_words(const LibraryChoice &library, const Temperatures &temperatures)
{
    if (library.kind != LibraryKind::isothermal)
        return library_label(library);
    return library_label(library) + " at " + temperatures_label(temperatures) + " C";
}

// A method named on the command line must take every library of the sweep.
// `all` means every method that does: the others are left out, with a note.
int check_method_libraries(SweepOptions &o)
{
    // Taken from the typed text because parse_methods has already expanded "all" into o.methods,
    // where it looks like a list of names.
    bool all = o.methods_text == "all";
    std::vector<const RebuildMethod *> kept;
    for (const RebuildMethod *method : o.methods) {
        // The first library the method refuses, kept for the message. One refusal drops the method
        // from the whole sweep: with isothermal,lmer:10 a method that takes isothermal alone is
        // left out for both. The pointer stays valid because o.libraries does not change here.
        const LibraryChoice *refused = nullptr;
        for (const LibraryChoice &library : o.libraries)
            if (refused == nullptr && !method->accepts(rebuild_library(library, o.temperatures)))
                refused = &library;
        if (refused == nullptr) {
            kept.push_back(method);
            continue;
        }
        std::string what = std::string(method->name) + " rebuilds from " + method->accepted + ", not from --library " +
                           library_words(*refused, o.temperatures);
        if (!all)
            return usage_error("--method " + what + "; leave it out, or give --method all for every method that "
                               "takes the libraries given");
        std::fprintf(stderr, "hybridex-sweep: --method all: %s, so it is left out\n", what.c_str());
    }
    // Reached with nothing kept under "all" alone: a typed list returns at its first refusal, and
    // parse_methods gives it at least one method.
    if (kept.empty())
        return usage_error("--method all: no method takes every library given");
    o.methods = kept;
    return PARSED;
}

// --from-rows reads what the tables' options made, so it takes none of them.
int check_from_rows(const CLI::App &app, const SweepOptions &o)
{
    // count looks at what was typed, so an option that merely holds its default does not trip this
    // check. Options missing from the list, such as --summary, --plot and --quiet, stay allowed; a
    // new option that shapes or writes rows has to be added here to be refused.
    for (const char *name : {"--chain", "--window", "--random", "--length", "--save-chains", "--errors", "--negative",
                             "--temperatures", "--library", "--spectrum", "--method", "--tables", "--repetitions",
                             "--seed", "--shard", "--out", "--rebuilt", "--contigs", "--resume", "--checkpoint"})
        if (app.count(name) > 0)
            return usage_error(std::string("--from-rows summarizes rows already written; ") + name +
                               " is an option of the run that wrote them");
    if (o.summary.empty() && o.plot.empty())
        return usage_error("--from-rows needs --summary FILE or --plot FILE.svg to write");
    // The plot's script is an output as well: "a.svg" gives "a.gp". The length test keeps size() -
    // 4 from wrapping around, since this runs before parse_options has checked for the ".svg"
    // ending.
    std::string script = o.plot.size() > 4 ? o.plot.substr(0, o.plot.size() - 4) + ".gp" : "";
    for (const std::string &output : {o.summary, o.plot, script})
        if (!output.empty() && std::find(o.from_rows.begin(), o.from_rows.end(), output) != o.from_rows.end())
            return usage_error("--from-rows " + output + " would be written over as an output");
    return PARSED;
}

}  // namespace

// The number of colon-separated parts picks the form: three make a range, one is a comma list, and
// two or more than three fail. After a failure percentages may hold the items read so far, so use
// it only when the result is true.
bool parse_percentages(const std::string &text, std::vector<int> &percentages)
{
    percentages.clear();
    std::vector<std::string> range = split(text, ':');
    if (range.size() == 3) {
        int a, b, step;
        // The tests run left to right, so a, b and step are compared only once all three have been
        // parsed. A step of 0 would keep the loop below from ending. The limit on b covers a too,
        // since a may not exceed b.
        if (!parse_small(range[0], a) || !parse_small(range[1], b) || !parse_small(range[2], step) || step < 1 ||
            a > b || b > 99)
            return false;
        // B is included only when a step lands on it: 0:10:5 gives 0, 5 and 10, but 0:10:4 gives
        // 0, 4 and 8. The largest sum, 99 + 999999999, still fits an int.
        for (int p = a; p <= b; p += step)
            percentages.push_back(p);
        return true;
    }
    if (range.size() != 1)
        return false;
    for (const std::string &item : split(text, ',')) {
        int p;
        if (!parse_small(item, p) || p > 99)
            return false;
        percentages.push_back(p);
    }
    return true;
}

// One bad or repeated item fails the whole list, and libraries may then hold the items before it.
// The order typed is the order kept.
bool parse_libraries(const std::string &text, std::vector<LibraryChoice> &libraries)
{
    libraries.clear();
    for (const std::string &item : split(text, ',')) {
        LibraryChoice choice;
        // substr(5) is evaluated only after the first five characters matched "lmer:", so it
        // cannot start past the end. A bare "lmer:" leaves an empty text, which parse_small
        // refuses.
        if (item == "isothermal") {
            choice.kind = LibraryKind::isothermal;
        } else if (item.compare(0, 5, "lmer:") == 0 && parse_small(item.substr(5), choice.letters) &&
                   choice.letters >= SHORTEST_LMER && choice.letters <= LONGEST_LMER) {
            choice.kind = LibraryKind::lmer;
        } else {
            return false;
        }
        // Repeats are found by label and not by the typed text, so "lmer:8,lmer:08" is refused:
        // both parse to 8 letters.
        for (const LibraryChoice &l : libraries)
            if (library_label(l) == library_label(choice))
                return false;
        libraries.push_back(choice);
    }
    return true;
}

// Collects pointers to the methods, not copies. "all" is expanded only when it is the whole text,
// in the order from rebuild_methods_begin to rebuild_methods_end; a list keeps the order typed.
bool parse_methods(const std::string &text, std::vector<const RebuildMethod *> &methods)
{
    methods.clear();
    if (text == "all") {
        for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m)
            methods.push_back(m);
        return true;
    }
    for (const std::string &item : split(text, ',')) {
        const RebuildMethod *method = rebuild_method_named(item);
        // A repeat is recognized by its pointer, which relies on rebuild_method_named giving the
        // same one for the same name.
        if (method == nullptr || std::find(methods.begin(), methods.end(), method) != methods.end())
            return false;
        methods.push_back(method);
    }
    return true;
}

// Parses into a local and assigns last, so a refused text leaves the caller's pair as it was.
bool parse_temperatures(const std::string &text, Temperatures &temperatures)
{
    std::vector<std::string> parts = split(text, ',');
    Temperatures t;
    if (parts.size() != 2 || !parse_small(parts[0], t.low) || !parse_small(parts[1], t.high))
        return false;
    // Each value must be even and within the limits, and the comparison after the loop is strict:
    // "40,48" passes, while "41,48", "48,40" and "40,40" fail.
    for (int v : {t.low, t.high})
        if (v % 2 != 0 || v < LOWEST_TEMPERATURE || v > HIGHEST_TEMPERATURE)
            return false;
    if (t.low >= t.high)
        return false;
    temperatures = t;
    return true;
}

bool parse_window(const std::string &text, Windowing &windowing)
{
    std::vector<std::string> parts = split(text, ':');
    Windowing w;
    if (parts.size() > 2 || !parse_small(parts[0], w.length) || w.length < 1 || w.length > CHAIN_CAPACITY)
        return false;
    // Without a step the windows lie end to end: "100" steps by 100, while "100:50" makes
    // neighbours share 50 letters. The default is set before the optional part is parsed, which
    // then replaces it. A step longer than the window is accepted and leaves letters between
    // windows unused.
    w.step = w.length;
    if (parts.size() == 2 && (!parse_small(parts[1], w.step) || w.step < 1))
        return false;
    windowing = w;
    return true;
}

// The index counts from 1: "4/4" passes, "0/4" and "5/4" fail, and a count of 0 fails because no
// index fits it. The size test comes first so that parts[1] exists. Both outputs are written as
// they parse, so after a failure they may hold refused values.
bool parse_shard(const std::string &text, int &index, int &count)
{
    std::vector<std::string> parts = split(text, '/');
    return parts.size() == 2 && parse_small(parts[0], index) && parse_small(parts[1], count) && index >= 1 &&
           index <= count;
}

// Returns PARSED when the run may go on, otherwise the exit code for main, also after --help and
// --version. CLI11 first fills o and checks single values, then the text options are parsed into
// their typed fields, and rules that join several options come last. Later steps read fields that
// earlier ones set, so their order matters.
int parse_options(int argc, char **argv, SweepOptions &o)
{
    CLI::App app{"Runs the hybridization simulation of hybridex as reproducible experiments over error "
                 "percentages and chains, and writes one CSV row per repetition.",
                 "hybridex-sweep"};
    // The two literals are joined at compile time, so SWEEP_VERSION must be a string literal.
    app.set_version_flag("--version", "hybridex-sweep " SWEEP_VERSION);
    app.add_option("--chain", o.chain_files,
                   "Chains from FILE: FASTA or multi-FASTA, or a chain file as hybridex reads it; gzip is read "
                   "too. Repeatable")
        ->type_name("FILE");
    app.add_option("--window", o.window_text,
                   "Cut every record of the --chain files into windows of L letters (1 to 5000) every STEP "
                   "letters (default L), named <record>:<start>-<end> (1-based); letters past the last whole "
                   "window are not used, and windows holding a letter other than A, C, G, T (N and the other "
                   "IUPAC codes), or no oligonucleotide of 30 or of 32 C where hybridex's libraries are run, are "
                   "left out and counted per record on standard error and in the summary. "
                   "Without it a record over 5000 letters is refused. Lower-case (soft-masked) letters are read "
                   "as upper case")
        ->type_name("L[:STEP]");
    // The range starts at 1, so a random_count of 0 after parsing means that the option was not
    // typed; the checks further down rely on this.
    app.add_option("--random", o.random_count, "Random chains of each --length, drawn from the seed")
        ->type_name("N")
        ->check(CLI::Range(1, 100000));
    app.add_option("--length", o.lengths, "Lengths of the random chains, 1 to 5000")
        ->type_name("L1,L2,...")
        ->delimiter(',')
        ->check(CLI::Range(1, 5000));
    app.add_option("--save-chains", o.save_chains, "Write every chain as DIR/<chain>.txt, a chain file for hybridex")
        ->type_name("DIR");
    // Bound as text because a list or range is more than CLI11's range check can judge;
    // parse_percentages reads it after app.parse. capture_default_str records what the field holds
    // at this call, so --help shows the defaults that o came in with.
    app.add_option("--errors", o.errors_text, "Percentages of positive errors, 0 to 99: a list or A:B:STEP")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--negative", o.negative_text,
                   "Percentages of negative errors, 0 to 99: that share of each library's rows is removed "
                   "before the join; a list or A:B:STEP")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--temperatures", o.temperatures_text,
                   "Temperatures of the two isothermal libraries and their positive errors: even, A < B, "
                   "2 to 64 (16 letters)")
        ->type_name("A,B")
        ->capture_default_str();
    app.add_option("--library", o.libraries_text,
                   "Libraries, each run on every chain: isothermal, or lmer:K (every K-letter substring, K "
                   "from 4 to 16)")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--spectrum", o.spectrum,
                   "Write each table's joined rows, with where each came from, and its removed rows as FASTA "
                   "files in DIR [default: none]")
        ->type_name("DIR");
    // The help is put together from the methods themselves, so a change to them shows here without
    // editing this text.
    app.add_option("--method", o.methods_text,
                   "How each table's chain is rebuilt, each method from the same table: " + rebuild_method_help() +
                       "; a list, or all: every method that takes every --library and --temperatures given, in "
                       "this order")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--tables", o.tables, "Independent tables per chain and percentage")
        ->type_name("K")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--repetitions", o.repetitions, "Rebuilds per table, numbered 1 to R as in hybridex")
        ->type_name("R")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    // The upper limit, 2^32 - 1, does not fit a 32-bit int, hence the long long bounds.
    app.add_option("--seed", o.seed, "Seed of the sweep, 0 to 4294967295 [default: the clock, shown on standard error]")
        ->type_name("S")
        ->check(CLI::Range(0LL, 4294967295LL));
    app.add_option("--jobs", o.jobs, "Threads [default: every core]")->type_name("N")->check(CLI::Range(1, 4096));
    app.add_option("--shard", o.shard_text, "Run only share I of N of the tables (needs --seed)")->type_name("I/N");
    app.add_option("--out", o.out, "CSV of every repetition; - is standard output")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option("--summary", o.summary, "CSV per chain length and percentage [default: none]")->type_name("FILE");
    app.add_option("--plot", o.plot, "SVG plot drawn by gnuplot from FILE.gp, written beside it [default: none]")
        ->type_name("FILE.svg");
    app.add_option("--contigs", o.contigs,
                   "FASTA of the contigs of every row whose method gives them (graph), in its order, each record "
                   "named by its row and its place among the row's contigs; gzip when FILE ends in .gz "
                   "[default: none]")
        ->type_name("FILE");
    app.add_flag("--quiet", o.quiet, "No progress line on standard error");
    app.add_option("--rebuilt", o.rebuilt,
                   "FASTA of every row's rebuilt chain as the row measures it, one record per row named "
                   "<chain>.t<seed_time>.<method>.r<repetition>; gzip when FILE ends in .gz [default: none]")
        ->type_name("FILE");
    app.add_option("--from-rows", o.from_rows,
                   "Write --summary and --plot from the rows files of one sweep, such as its shards, instead of "
                   "running tables; refused unless they hold every table of the sweep once")
        ->type_name("FILE...");
    app.add_flag("--resume", o.resume,
                 "Keep the rows of finished tables in FILE.partial (with FILE.resume) when the run is stopped, and "
                 "go on from them when run again with the same options (needs --seed and --out FILE)");
    app.add_option("--checkpoint", o.checkpoint_seconds,
                   "With --resume, sync FILE.partial to the disk at the first table finished this many seconds "
                   "after the last sync; 0: after every table")
        ->type_name("SECONDS")
        ->check(CLI::Range(0, 86400))
        ->capture_default_str();

    // CLI11 reports help and version requests by throwing too. Those types derive from ParseError,
    // so their handlers must stand before it, or --help would end as a usage error. app.exit
    // prints the text asked for and gives the exit code to return.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        return usage_error(e.what());
    }
    // Any seed from 0 up is valid, so the value cannot show whether one was typed; the count can.
    o.seed_given = app.count("--seed") > 0;
    // When this passes, the parsing below still runs, on the default texts, since none of those
    // options was given.
    if (!o.from_rows.empty() && check_from_rows(app, o) != PARSED)
        return EXIT_USAGE;

    if (!parse_percentages(o.errors_text, o.errors))
        return usage_error("--errors " + o.errors_text +
                           ": give percentages from 0 to 99 as a list (0,5,10) or a range A:B:STEP");
    if (!parse_percentages(o.negative_text, o.negatives))
        return usage_error("--negative " + o.negative_text +
                           ": give percentages from 0 to 99 as a list (0,20) or a range A:B:STEP");
    if (!parse_temperatures(o.temperatures_text, o.temperatures))
        return usage_error("--temperatures " + o.temperatures_text +
                           ": give two even temperatures A,B with A < B from 2 to 64; an oligonucleotide of at "
                           "most 16 letters reaches 64 at most (sixteen C or G)");
    if (!parse_libraries(o.libraries_text, o.libraries))
        return usage_error("--library " + o.libraries_text +
                           ": give isothermal or lmer:K with K from 4 to 16, each once, separated by commas");
    if (!parse_methods(o.methods_text, o.methods))
        return usage_error("--method " + o.methods_text + ": give methods of " + rebuild_method_names() +
                           ", each once, separated by commas, or all");
    // Must follow the parsing of temperatures, libraries and methods, as it asks each method about
    // the libraries at these temperatures. With --method all it may also shorten o.methods.
    if (check_method_libraries(o) != PARSED)
        return EXIT_USAGE;
    if (!o.window_text.empty() && !parse_window(o.window_text, o.windowing))
        return usage_error("--window " + o.window_text + ": give L or L:STEP with L from 1 to 5000 and STEP from 1");
    if (!o.shard_text.empty() && !parse_shard(o.shard_text, o.shard_index, o.shard_count))
        return usage_error("--shard " + o.shard_text + ": give I/N with 1 <= I <= N");
    if (!o.shard_text.empty() && !o.seed_given)
        return usage_error("--shard needs --seed, so that every shard draws the same sweep");
    // Compares two yes-or-no answers: both options given or both absent passes, one alone fails.
    if ((o.random_count > 0) != !o.lengths.empty())
        return usage_error("--random N and --length L1,L2,... go together");
    if (!o.window_text.empty() && o.chain_files.empty())
        return usage_error("--window cuts the records of --chain files; give --chain FILE");
    // Rows already written need no chains, so --from-rows is exempt.
    if (o.from_rows.empty() && o.chain_files.empty() && o.random_count == 0)
        return usage_error("no chains: give --chain FILE or --random N --length L1,L2,...");
    // Five characters is the shortest name with something before the ending, so ".svg" alone is
    // refused. The size test has to come before compare, where size() - 4 would wrap around on a
    // shorter name; the substr for the script's name below depends on it as well.
    if (!o.plot.empty() && (o.plot.size() < 5 || o.plot.compare(o.plot.size() - 4, 4, ".svg") != 0))
        return usage_error("--plot " + o.plot + ": the name must end in .svg");
    // The single-file outputs, with the script derived from the plot's name among them, so that
    // --plot a.svg with --summary a.gp is caught as a clash. Outputs not asked for are empty and
    // skipped by the loop.
    std::vector<std::string> outputs = {o.out, o.summary, o.plot, o.plot.empty() ? "" : o.plot.substr(0, o.plot.size() - 4) + ".gp",
                                        o.rebuilt, o.contigs};
    // Checked on its own because the loop below lets "-" appear twice.
    if (o.rebuilt == "-" && o.out == "-")
        return usage_error("--rebuilt - and --out - would both write to standard output");
    // j starts after i, so each pair is compared once and no entry with itself.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (!outputs[i].empty() && outputs[i] == outputs[j] && outputs[i] != "-")
                return usage_error("two outputs are both " + outputs[i]);
    if (o.resume && !o.seed_given)
        return usage_error("--resume needs --seed, so that the run resumed draws the same sweep");
    // Finished rows are kept in FILE.partial, named after --out, so a stream without a file name
    // of its own cannot be resumed.
    if (o.resume && (o.out == "-" || is_special_file(o.out)))
        return usage_error("--resume needs --out FILE, a regular file, to keep the finished tables' rows in");
    // The rebuilt chains of the tables a resumed run keeps are not kept
    // with them, so the file would lack their records.
    if (o.resume && !o.rebuilt.empty())
        return usage_error("--rebuilt cannot be resumed: run the sweep with --rebuilt but without --resume");
    if (o.resume && !o.contigs.empty())
        return usage_error("--contigs cannot be resumed: run the sweep with --contigs but without --resume");
    return PARSED;
}
