// The table of rebuild methods: the only list of them. A new method is its
// file, its declaration in methods.h and one entry here.
#include "methods.h"

namespace {

bool any_library(const RebuildLibrary &)
{
    return true;
}

// The graph follows the stretches of exactly 30 and 32 C that make up
// those libraries; on others it would find no path and give random letters.
bool isothermal_30_32(const RebuildLibrary &library)
{
    return library.isothermal && library.low == TARGET_LOW && library.high == TARGET_HIGH;
}

constexpr RebuildMethod METHODS[] = {
    {"walk", "hybridex's overlap walks", true, true, false, any_library, "every library", "overlap walks", " pt 7",
     rebuild_by_walks},
    {"graph", "a path through the graph of the table's oligonucleotides, of the chain's length", false, false, true,
     isothermal_30_32, "the isothermal libraries of 30 and 32 C only", "paths through the graph of the table",
     " pt 9 dt 4", rebuild_by_graph},
    {"tolerant", "a beam over letters that reads through missing rows, of the chain's length", false, false, true,
     isothermal_30_32, "the isothermal libraries of 30 and 32 C only", "a beam that reads through missing rows",
     " pt 13 dt 3", rebuild_by_tolerant},
};

// hybridex's own comes first: the sweep's default, and the one its plots
// need not name.
static_assert(METHODS[0].hybridex_own, "hybridex's walks come first");

}  // namespace

const RebuildMethod *rebuild_methods_begin()
{
    return METHODS;
}

const RebuildMethod *rebuild_methods_end()
{
    return METHODS + sizeof METHODS / sizeof METHODS[0];
}

const RebuildMethod *rebuild_method_named(const std::string &name)
{
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m)
        if (name == m->name)
            return m;
    return nullptr;
}

const RebuildMethod *hybridex_rebuild_method()
{
    return METHODS;
}

std::string rebuild_method_names()
{
    std::string names;
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m)
        names += (names.empty() ? "" : ", ") + std::string(m->name);
    return names;
}

std::string rebuild_method_help()
{
    std::string help;
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        help += help.empty() ? "" : ", ";
        help += std::string(m->name) + " (" + m->description + "; " +
                (m->per_repetition ? "a row per repetition" : "it draws nothing per repetition, so a row per table, repetition 1") +
                "; " + m->accepted + ")";
    }
    return help;
}
