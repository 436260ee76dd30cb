// Compares the rebuild by graph with the sequencing walk on the same tables:
// random chains of 200, 1000 and 5000 letters at 0, 10, 20, 50 and 90 %
// positive errors, each table built as hybridex builds it at a fixed clock.
// Prints the mean edit-distance identity of both per cell, then every chain
// the graph did not rebuild exactly, with the chain's longest repeat, and a
// checksum of every rebuilt chain, which a change meant to keep the rebuilds
// as they are must leave as it is.
//
//   graph_eval [chains per cell, default 8] [walk repetitions, default 10]
#include <edlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clock.h"
#include "errors.h"
#include "graph.h"
#include "join.h"
#include "library.h"
#include "overlap_index.h"
#include "random.h"
#include "sequencing.h"
#include "work_area.h"

namespace {

constexpr int LENGTHS[] = {200, 1000, 5000};
constexpr int PERCENTAGES[] = {0, 10, 20, 50, 90};
constexpr std::time_t FIRST_TABLE_TIME = 1600000000;
constexpr std::time_t CELL_SPACING = 1000000;   // seconds between cells' tables
constexpr std::time_t CHAIN_SPACING = 10000;    // and between a cell's chains

// 1 - edit distance / the longer length, by global alignment.
double identity(const std::string &a, const std::string &b)
{
    size_t longer = std::max(a.size(), b.size());
    if (longer == 0)
        return 1.0;
    EdlibAlignResult r = edlibAlign(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                    edlibDefaultAlignConfig());
    int distance = r.editDistance;
    edlibFreeAlignResult(r);
    if (distance < 0)
        return 0.0;
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

// Chain `index` of a length: the same whatever the percentage, so the cells
// of one length differ only by their errors.
std::string random_chain(int length, int index)
{
    random_seed(static_cast<unsigned>(length * 1000 + index + 1));
    std::string chain;
    for (int i = 0; i < length; ++i)
        chain += NUCLEOTIDES[random_next() % 4];
    return chain;
}

// The stages of a hybridex run up to the join, with the clock fixed at t.
// Returns the joined row count, or 0 when a library came out empty.
int build_table(WorkArea &area, const std::string &chain, int percentage, std::time_t t)
{
    clock_fix(t);
    clear_chars(CHAIN_CAPACITY, area.chain);
    std::memcpy(area.chain, chain.data(), chain.size());
    area.chain_length = static_cast<int>(chain.size());
    area.error_count = percentage * area.chain_length / 100;
    area.library30_count = build_library(TARGET_LOW, area.chain_length, area.chain, area.library30);
    area.library32_count = build_library(TARGET_HIGH, area.chain_length, area.chain, area.library32);
    if (area.library30_count <= 0 || area.library32_count <= 0)
        return 0;
    clear_table(TABLE_ROWS, ROW_WIDTH, area.errors30);
    clear_table(TABLE_ROWS, ROW_WIDTH, area.errors32);
    generate_errors(area.error_count, TARGET_LOW, area.errors30);
    generate_errors(area.error_count, TARGET_HIGH, area.errors32);
    std::memset(area.joined, EMPTY_MARK, sizeof area.joined);
    area.joined_count = join_and_mix(area.library30, area.library32, area.errors30, area.errors32, area.joined);
    area.search_index = build_overlap_index(area.joined, &area.index) != -1 ? &area.index : nullptr;
    return area.joined_count;
}

// Mean identity of the walk's repetitions, each cut to the chain's length as
// the results file shows it.
double walk_identity(WorkArea &area, const std::string &chain, int repetitions)
{
    double sum = 0.0;
    for (int k = 0; k < repetitions; ++k) {
        clear_chars(CHAIN_CAPACITY, area.sequenced);
        std::string sequenced;
        if (sequence_once(k, area.joined_count, area.joined, area.sequenced, area.search_index) == 0)
            for (int i = 0; i < area.chain_length && area.sequenced[i] != EMPTY_MARK; ++i)
                sequenced += area.sequenced[i];
        sum += identity(chain, sequenced);
    }
    return sum / repetitions;
}

// Length of the longest stretch that occurs twice in the chain.
int longest_repeat(const std::string &chain)
{
    int low = 0, high = static_cast<int>(chain.size()) - 1;
    auto repeats = [&chain](int k) {
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i + static_cast<size_t>(k) <= chain.size(); ++i)
            if (!seen.insert(chain.substr(i, static_cast<size_t>(k))).second)
                return true;
        return false;
    };
    while (low < high) {
        int mid = (low + high + 1) / 2;
        if (repeats(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The rows a chain's two libraries hold, sorted: two chains with the same
// rows cannot be told apart by any table built from them.
std::vector<std::string> spectrum(const std::string &chain)
{
    std::unique_ptr<char[]> letters(new char[CHAIN_CAPACITY]());
    std::unique_ptr<OligoRow[]> table(new OligoRow[TABLE_ROWS]);
    std::memcpy(letters.get(), chain.data(), std::min(chain.size(), static_cast<size_t>(CHAIN_CAPACITY)));
    std::vector<std::string> rows;
    for (int target : {TARGET_LOW, TARGET_HIGH}) {
        int n = build_library(target, static_cast<int>(chain.size()), letters.get(), table.get());
        for (int r = 0; r < n; ++r)
            rows.emplace_back(table[r], static_cast<size_t>(oligo_length(table[r])));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The stretches of exactly 30 and 32 (the chain's rows) that end at s[end].
std::vector<std::string> stretches_ending(const std::string &s, size_t end)
{
    std::vector<std::string> found;
    int sum = 0;
    for (size_t k = 0; k <= end && k < static_cast<size_t>(ROW_WIDTH) && sum < TARGET_HIGH; ++k) {
        sum += nucleotide_temp(s[end - k]);
        if (sum == TARGET_LOW || sum == TARGET_HIGH)
            found.push_back(s.substr(end - k, k + 1));
    }
    return found;
}

// Repeats the rows cannot see across: places i where, after the chain's
// letters up to i, another letter closes only stretches that are rows of the
// chain, and the 16 letters after another copy (ending at j) go on doing so.
// Two such pairs (i, j) interleave when one starts between the other's ends
// and ends beyond it: their middles can then swap without changing a row.
struct Ambiguity {
    int branches = 0, interleaved = 0;
};

Ambiguity ambiguity(const std::string &chain)
{
    std::unordered_map<std::string, std::vector<int>> ends;
    for (size_t e = 0; e < chain.size(); ++e)
        for (const std::string &s : stretches_ending(chain, e))
            ends[s].push_back(static_cast<int>(e));
    auto all_rows = [&ends](const std::vector<std::string> &stretches) {
        for (const std::string &s : stretches)
            if (ends.find(s) == ends.end())
                return false;
        return !stretches.empty();
    };
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = ROW_WIDTH; i + 1 < chain.size(); ++i)
        for (char x : std::string("ACGT")) {
            std::string walked = chain.substr(0, i + 1) + x;
            std::vector<std::string> closed = stretches_ending(walked, i + 1);
            if (x == chain[i + 1] || !all_rows(closed))
                continue;
            const std::string &longest = *std::max_element(
                closed.begin(), closed.end(), [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
            for (int j : ends[longest]) {
                std::string on = walked;
                bool goes_on = true;
                for (size_t k = 1; k <= ROW_WIDTH && j + k < chain.size() && goes_on; ++k) {
                    on += chain[j + k];
                    goes_on = all_rows(stretches_ending(on, on.size() - 1));
                }
                if (goes_on)
                    pairs.emplace_back(std::min(static_cast<int>(i), j), std::max(static_cast<int>(i), j));
            }
        }
    Ambiguity a;
    a.branches = static_cast<int>(pairs.size());
    for (const auto &p : pairs)
        for (const auto &q : pairs)
            if (p.first < q.first && q.first < p.second && p.second < q.second)
                ++a.interleaved;
    return a;
}

// FNV-1a over the letters, folded into `hash`.
std::uint64_t checksum(std::uint64_t hash, const std::string &letters)
{
    for (unsigned char c : letters) {
        hash ^= c;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

struct Miss {
    int length, percentage, chain;
    double identity;
    int repeat;
    Ambiguity ambiguity;
    bool same_rows;
};

}  // namespace

int main(int argc, char **argv)
{
    int chains = argc > 1 ? std::atoi(argv[1]) : 8;
    int repetitions = argc > 2 ? std::atoi(argv[2]) : 10;
    if (chains < 1 || repetitions < 1) {
        std::fprintf(stderr, "usage: graph_eval [chains per cell] [walk repetitions]\n");
        return 2;
    }
    std::unique_ptr<WorkArea> area(new WorkArea());
    std::vector<Miss> misses;
    std::printf("%d chains per cell, %d walk repetitions per table; mean identity\n", chains, repetitions);
    std::printf("%7s %5s %8s %8s %6s %8s\n", "length", "pct", "walk", "graph", "exact", "worst");
    int cell = 0;
    std::uint64_t rebuilds = 0xCBF29CE484222325ULL;
    for (int length : LENGTHS)
        for (int percentage : PERCENTAGES) {
            double walk_sum = 0.0, graph_sum = 0.0, worst = 1.0;
            int exact = 0;
            for (int c = 0; c < chains; ++c) {
                std::string chain = random_chain(length, c);
                std::time_t t = FIRST_TABLE_TIME + cell * CELL_SPACING + c * CHAIN_SPACING;
                if (build_table(*area, chain, percentage, t) == 0) {
                    std::fprintf(stderr, "chain %d of %d letters has an empty library\n", c, length);
                    return 1;
                }
                walk_sum += walk_identity(*area, chain, repetitions);
                std::string rebuilt = rebuild_by_graph(area->joined, area->joined_count, length, t);
                rebuilds = checksum(rebuilds, rebuilt);
                double g = identity(chain, rebuilt);
                graph_sum += g;
                worst = std::min(worst, g);
                if (rebuilt == chain)
                    ++exact;
                else
                    misses.push_back({length, percentage, c, g, longest_repeat(chain), ambiguity(chain),
                                      spectrum(rebuilt) == spectrum(chain)});
            }
            std::printf("%7d %5d %8.4f %8.4f %3d/%-2d %8.4f\n", length, percentage, walk_sum / chains,
                        graph_sum / chains, exact, chains, worst);
            std::fflush(stdout);
            ++cell;
        }
    std::printf("\nNot rebuilt exactly: identity, the chain's longest repeat, the places where its own rows\n"
                "let a walk leave it for another copy, how many pairs of those interleave, and whether\n"
                "the rebuilt chain has exactly the chain's rows (then no table can tell the two apart):\n");
    std::printf("%7s %5s %5s %8s %6s %8s %11s %s\n", "length", "pct", "chain", "identity", "repeat", "branches",
                "interleaved", "rows");
    for (const Miss &m : misses)
        std::printf("%7d %5d %5d %8.4f %6d %8d %11d %s\n", m.length, m.percentage, m.chain, m.identity, m.repeat,
                    m.ambiguity.branches, m.ambiguity.interleaved, m.same_rows ? "same" : "other");
    std::printf("\nChecksum of the rebuilt chains: %016llx\n", static_cast<unsigned long long>(rebuilds));
    clock_fix(-1);
    return 0;
}
