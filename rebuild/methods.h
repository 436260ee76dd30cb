// The ways of rebuilding a chain from its joined table, behind one
// signature, and the one table that lists them: what each is called, what it
// accepts, how many rows it gives and how a plot draws it.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "oligo.h"
#include "overlap_index.h"
#include "walks.h"

// The table a method rebuilds from, and what else of the chain and the
// table's draws it may know.
struct RebuildInput {
    const OligoRow *joined = nullptr;  // the joined table
    int rows = 0;                      // its rows
    int chain_length = 0;              // the chain's known length
    std::time_t seed_time = 0;         // the table's seed time, which every draw is seeded from
    int repetition = 0;                // 0-based; a method that draws nothing per repetition ignores it
};

// What the rebuilds of one table share, made once a table: the overlap index
// over the joined table and the walk states kept through it.
struct RebuildContext {
    const OverlapIndex *index = nullptr;  // none: the walks' searches scan the table
    WalkStates *walk_states = nullptr;    // none: every step is searched afresh
    // How far past the repetition the walks look for the seed their retries
    // settled on, before they give up and report limit + 1.
    long long seed_search_limit = 0;
};

// A rebuilt chain and what its method knows about it.
struct Rebuilt {
    std::string letters;         // at most a chain buffer's 5000
    bool started = false;        // false: the table gave nothing to start from
    long long seed_offset = -1;  // the seed the walks used, as seed time + offset; -1: no seed drawn
    // The pieces of the chain the method is sure of, in its order; none for
    // a method that cannot tell (an empty list: it is sure of nothing).
    std::optional<std::vector<std::string>> contigs;
    // The length reached: the walks' may pass the chain's.
    int length() const { return static_cast<int>(letters.size()); }
};

// The rows a table is cut from, as far as a method cares: isothermal
// libraries at two temperatures, or a standard library of K-letter oligos.
struct RebuildLibrary {
    bool isothermal = true;
    int low = TARGET_LOW, high = TARGET_HIGH;  // the isothermal libraries' temperatures
};

using RebuildFunction = Rebuilt (*)(const RebuildInput &input, RebuildContext &context);

struct RebuildMethod {
    const char *name;         // on the command line and in the rows
    const char *description;  // one line for --help
    // A row per repetition; otherwise it draws nothing that depends on the
    // repetition and gives one row a table, repetition 1.
    bool per_repetition;
    // hybridex's own rebuild, whose compatibility hybridex prints: the one
    // a sweep need not name.
    bool hybridex_own;
    // The rebuilt chain has exactly the known length (what the method
    // cannot reach is filled); otherwise it is as long as the method got.
    bool known_length;
    bool (*accepts)(const RebuildLibrary &library);
    const char *accepted;  // which libraries, in words, for --help and refusals
    // The plot: the title's "Rebuilding chains by ...", and the gnuplot
    // point and dash style of its lines, the same in every panel so that
    // one legend names it.
    const char *plot_phrase;
    const char *line_style;
    RebuildFunction rebuild;
};

// Every method, in the order `--method all` runs them.
const RebuildMethod *rebuild_methods_begin();
const RebuildMethod *rebuild_methods_end();
// The method called `name`; null for none.
const RebuildMethod *rebuild_method_named(const std::string &name);
// hybridex's own rebuild, the sweep's default.
const RebuildMethod *hybridex_rebuild_method();

// "walk, graph": the names, for messages.
std::string rebuild_method_names();
// "walk (...), graph (...)": each method with its description, the rows it
// gives and the libraries it takes, for --help.
std::string rebuild_method_help();

// The methods, each in a file of its own in this folder.

// hybridex's overlap walks (walks.cpp): a seed row drawn for the
// repetition, walked left and right through the context's index and states.
Rebuilt rebuild_by_walks(const RebuildInput &input, RebuildContext &context);
// A path through the graph of the table's rows (graph.cpp).
Rebuilt rebuild_by_graph(const RebuildInput &input, RebuildContext &context);
// A beam over letters that reads through missing rows, its candidates
// compared by the rows they explain (tolerant.cpp).
Rebuilt rebuild_by_tolerant(const RebuildInput &input, RebuildContext &context);
