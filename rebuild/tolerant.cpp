// The tolerant rebuild: a beam over letters that reads through missing rows,
// its candidates compared by the rows they explain; see tolerant.h.
#include "tolerant.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "graph.h"
#include "methods.h"
#include "thread_scratch.h"
#include "tolerant_layout.h"
#include "tolerant_mend.h"
#include "tolerant_rows.h"

namespace {

using namespace tolerant;

// Ways a beam keeps, seed by seed in turn: a wide beam reads through runs
// of missing rows best, a narrow one goes wrong at other places than the
// wide one, which the layout of their pieces puts to use.
constexpr int WIDTHS[] = {16, 4};
constexpr int BEAM_WIDTH = WIDTHS[0];
constexpr int LONG_CHAIN_WIDTH = 3;
constexpr int FIX_LAG = 20;     // letters this far behind the front are fixed
constexpr int END_WINDOW = 6;   // letters in a row without a row: the way has left the chain
constexpr int AMBIGUITY_MARGIN = 2;
constexpr int MOST_ALTERNATIVES = 16;  // kept aside a growth
constexpr int SEEDS = 4;
constexpr int SHORT_CHAIN = 600;           // up to it, twice the seeds, at less than a 1000-letter table's work
constexpr size_t MOST_QUEUED = 256;
constexpr long long MOST_LETTERS = 80000;  // grown a table, up to 1000 letters
constexpr int LONG_CHAIN = 2000;           // past it, one seed, one growth from it, a narrow beam
constexpr int MENDING_BUDGETS = 3;         // each mending may grow three times the candidates' letters
constexpr int MOST_LAYOUT_GROWTHS = 64;    // from rows left over, for the layout, within the candidates' letters again
constexpr int COMBINED_LAYOUTS = 3;        // of the searches' chains, while each gains

static_assert(ROW_WIDTH <= 16, "a way's last 16 letters hold any stretch");

Letters reversed(Letters v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// One letter of a way, in a pool shared by every way of a growth: its
// letter, the node before it, and the rows its stretches used.
struct Node {
    int parent;
    std::uint8_t letter;
    std::int8_t used_count;
    int used[2];
};

// The beam's buffers, kept per thread from table to table.
struct TolerantScratch {
    Spectrum spectrum, back;
    std::vector<Node> pool;
};

// A way being grown: its last node, its last 16 letters (two bits each, the
// last lowest), its length, its score and where it last met a row.
struct Way {
    int node;
    std::uint32_t tail;
    int length;
    int score;
    int last_hit;
};

struct Candidate {
    int way;  // in the beam
    int letter;
    int score;
    int used_count;
    int used[2];
    bool hit;
};

struct Ambiguity {
    int node;
    int deficit;
};

class Beam {
public:
    Beam(const Spectrum &s, std::vector<Node> &pool, long long &letters_grown)
        : s_(s), pool_(pool), grown_(letters_grown)
    {
    }

    void set_width(int width) { width_ = width; }

    // Grows from `prefix` (its rows taken) to `length` letters or until the
    // ways leave the chain. Returns the best way's letters, cut after its
    // last row; `alternatives`, when given, gets the ways dropped close to
    // the best, each as its letters.
    Letters grow(const Letters &prefix, int length, std::vector<Letters> *alternatives)
    {
        pool_.clear();
        unused_.resize(s_.rows.size());
        for (size_t r = 0; r < s_.rows.size(); ++r)
            unused_[r] = s_.rows[r].copies;
        ways_.clear();
        Way w{-1, 0, 0, 0, 0};
        fixed_node_ = -1;
        for (std::uint8_t c : prefix) {
            w = make_way(w, extend(w, c, -1));
            commit(w.node);
            fixed_node_ = w.node;
        }
        fixed_length_ = w.length;
        w.last_hit = w.length;
        ways_.push_back(w);
        std::vector<Candidate> candidates;
        std::vector<Ambiguity> ambiguities;
        while (ways_[0].length < length && ways_[0].length - ways_[0].last_hit <= END_WINDOW) {
            candidates.clear();
            for (size_t i = 0; i < ways_.size(); ++i)
                for (int c = 0; c < 4; ++c)
                    candidates.push_back(extend(ways_[i], c, static_cast<int>(i)));
            select(candidates);
            fix(alternatives != nullptr ? &ambiguities : nullptr);
            ++grown_;
        }
        if (alternatives != nullptr) {
            std::stable_sort(ambiguities.begin(), ambiguities.end(),
                             [](const Ambiguity &a, const Ambiguity &b) { return a.deficit < b.deficit; });
            for (size_t a = 0; a < ambiguities.size() && a < static_cast<size_t>(MOST_ALTERNATIVES); ++a)
                alternatives->push_back(letters_of(ambiguities[a].node));
        }
        // The way ends after its last row before END_WINDOW letters in a row
        // that met none: past the chain's end, or into letters no row reaches.
        Letters letters = letters_of(ways_[0].node);
        std::vector<bool> hit(letters.size(), false);
        int i = static_cast<int>(letters.size()) - 1;
        for (int n = ways_[0].node; n >= 0; n = pool_[static_cast<size_t>(n)].parent, --i)
            hit[static_cast<size_t>(i)] = pool_[static_cast<size_t>(n)].used_count > 0;
        size_t end = prefix.size(), run = 0;
        for (size_t p = prefix.size(); p < letters.size(); ++p) {
            run = hit[p] ? 0 : run + 1;
            if (run > static_cast<size_t>(END_WINDOW))
                break;
            if (hit[p])
                end = p + 1;
        }
        letters.resize(end);
        return letters;
    }

private:
    Letters letters_of(int node) const
    {
        Letters letters;
        for (int n = node; n >= 0; n = pool_[static_cast<size_t>(n)].parent)
            letters.push_back(pool_[static_cast<size_t>(n)].letter);
        std::reverse(letters.begin(), letters.end());
        return letters;
    }

    // Copies of row r left for the way ending at `node`: those the fixed
    // letters left, less the uses of the way's letters since.
    int left_for(int node, int r) const
    {
        int left = unused_[static_cast<size_t>(r)];
        for (int n = node; n != fixed_node_ && n >= 0 && left > 0; n = pool_[static_cast<size_t>(n)].parent) {
            const Node &x = pool_[static_cast<size_t>(n)];
            for (int u = 0; u < x.used_count; ++u)
                left -= x.used[u] == r;
        }
        return left;
    }

    // The way `w` with `letter` put after it: the stretches of 30 and 32
    // that the letter closes, scored.
    Candidate extend(const Way &w, int letter, int index) const
    {
        Candidate c{index, letter, w.score, 0, {-1, -1}, false};
        std::uint64_t tail = (static_cast<std::uint64_t>(w.tail) << 2) | static_cast<std::uint64_t>(letter);
        int sum = 0;
        int most = std::min(w.length + 1, ROW_WIDTH);
        for (int length = 1; length <= most; ++length) {
            int code = static_cast<int>((tail >> (2 * (length - 1))) & 3u);
            sum += code_temp(code);
            if (sum == TARGET_LOW || sum == TARGET_HIGH) {
                std::uint64_t word = tail & ((std::uint64_t{1} << (2 * length)) - 1);
                int r = s_.row_of.find(row_key(word, length));
                if (r >= 0 && left_for(w.node, r) > 0) {
                    c.used[c.used_count++] = r;
                    c.score += HIT;
                    c.hit = true;
                } else {
                    c.score -= r >= 0 ? SPENT_COST : MISS_COST;
                }
            }
            if (sum >= TARGET_HIGH)
                break;
        }
        return c;
    }

    Way make_way(const Way &w, const Candidate &c)
    {
        pool_.push_back({w.node, static_cast<std::uint8_t>(c.letter), static_cast<std::int8_t>(c.used_count),
                         {c.used[0], c.used[1]}});
        return Way{static_cast<int>(pool_.size()) - 1, (w.tail << 2) | static_cast<std::uint32_t>(c.letter),
                   w.length + 1, c.score, c.hit ? w.length + 1 : w.last_hit};
    }

    void commit(int node)
    {
        const Node &x = pool_[static_cast<size_t>(node)];
        for (int u = 0; u < x.used_count; ++u)
            --unused_[static_cast<size_t>(x.used[u])];
    }

    // The best ways, one for each last 16 letters.
    void select(std::vector<Candidate> &candidates)
    {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
        // Letters whose stretches are all missing score alike, so a best
        // letter that closes no row widens the beam fourfold for a step: the
        // rows that end further on, across it, tell the candidates apart.
        size_t width = static_cast<size_t>(width_) << (candidates.front().hit ? 0 : 2);
        next_.clear();
        for (const Candidate &c : candidates) {
            if (next_.size() == width)
                break;
            const Way &from = ways_[static_cast<size_t>(c.way)];
            std::uint32_t tail = (from.tail << 2) | static_cast<std::uint32_t>(c.letter);
            bool seen = false;
            for (const Way &w : next_)
                seen = seen || w.tail == tail;
            if (!seen)
                next_.push_back(make_way(from, c));
        }
        ways_.swap(next_);
    }

    // Fixes the best way's letter FIX_LAG behind the front; ways that do not
    // go through it are dropped, and kept aside when they were close.
    void fix(std::vector<Ambiguity> *ambiguities)
    {
        const Way &best = ways_[0];
        if (best.length - fixed_length_ <= FIX_LAG)
            return;
        int target = ancestor(best.node, best.length - (fixed_length_ + 1));
        next_.clear();
        for (const Way &w : ways_) {
            if (ancestor(w.node, w.length - (fixed_length_ + 1)) == target)
                next_.push_back(w);
            else if (ambiguities != nullptr && best.score - w.score <= AMBIGUITY_MARGIN)
                ambiguities->push_back({w.node, best.score - w.score});
        }
        ways_.swap(next_);
        commit(target);
        fixed_node_ = target;
        ++fixed_length_;
    }

    int ancestor(int node, int steps) const
    {
        for (int i = 0; i < steps; ++i)
            node = pool_[static_cast<size_t>(node)].parent;
        return node;
    }

    const Spectrum &s_;
    std::vector<Node> &pool_;
    long long &grown_;
    int width_ = BEAM_WIDTH;
    std::vector<int> unused_;
    std::vector<Way> ways_, next_;
    int fixed_node_ = -1;
    int fixed_length_ = 0;
};

// Letters a table may grow: 80 000 up to 1000 letters, then falling with the
// square of the length (80 000 * (1000 / n)^2), but never less than twice
// the length.
long long letter_budget(int chain_length)
{
    long long n = std::max(chain_length, 1);
    if (n <= 1000)
        return MOST_LETTERS;
    return std::max(MOST_LETTERS * 1000 * 1000 / (n * n), 2 * n);
}

// Whether the table looks complete: of its first 32 rows, at least 30 %
// grow 24 letters with no row missing. Without negative errors 15 to 32
// of them do (fewer with more positive errors, which grow nowhere: half the
// rows at 90 %), at 1 % of rows missing 8 to 26, at 5 % 2 to 8, at 20 %
// none (1000 and 5000 letters).
bool rows_run_on(const Spectrum &s)
{
    int tried = 0, long_runs = 0;
    for (size_t r = 0; r < s.rows.size() && tried < 32; ++r, ++tried)
        long_runs += strict_run(s, s.rows[r], 24) == 24;
    return tried > 0 && long_runs * 100 >= 30 * tried;
}

// The beams as the mending grows with them, within a limit of letters.
class BeamGrower : public Grower {
public:
    BeamGrower(Beam &right, Beam &left, const long long &grown, long long limit)
        : right_(right), left_(left), grown_(grown), limit_(limit)
    {
    }
    Letters right(const Letters &prefix, int length) override { return right_.grow(prefix, length, nullptr); }
    Letters left(const Letters &suffix, int length) override
    {
        return reversed(left_.grow(reversed(suffix), length, nullptr));
    }
    bool spent() const override { return grown_ >= limit_; }

private:
    Beam &right_, &left_;
    const long long &grown_;
    long long limit_;
};

Letters codes_of(const std::string &text)
{
    Letters codes;
    for (char c : text)
        codes.push_back(static_cast<std::uint8_t>(letter_code(c) & 3));
    return codes;
}

// What follows a candidate that stops short of the known length.
enum class Filling {
    random,             // random letters
    pieces,             // pieces grown from the rows it leaves unexplained
    pieces_running_on,  // the same, from rows that run on with no row missing
};

// One search: candidates grown from seeds and from the alternatives kept
// aside, a layout of their pieces, and the best two mended; `best`, when
// not empty, is the first candidate. A candidate that stops short of the
// known length is filled as `filling` says (see add_pieces);
// `stopped_short` tells whether one did. Returns the best chain, and what
// it explains in `best_explained`.
Letters search(const Spectrum &spectrum, const Spectrum &back, std::vector<Node> &pool, int chain_length,
               std::time_t seed_time, Filling filling, Letters best, Explained &best_explained, bool &stopped_short)
{
    stopped_short = false;
    const bool long_chain = chain_length > LONG_CHAIN;
    long long grown = 0, budget = letter_budget(chain_length);
    Beam right(spectrum, pool, grown), left(back, pool, grown);
    std::vector<Letters> grown_candidates;  // as grown, before filling
    Letters second;                         // the best but one, another chain
    Explained second_explained;
    second_explained.score = std::numeric_limits<long long>::min();
    auto consider = [&](Letters c) {
        if (static_cast<int>(c.size()) > chain_length)
            c.resize(static_cast<size_t>(chain_length));
        grown_candidates.push_back(c);
        stopped_short = stopped_short || static_cast<int>(c.size()) < chain_length;
        if (filling != Filling::random && static_cast<int>(c.size()) < chain_length) {
            BeamGrower grow(right, left, grown, grown + budget);
            add_pieces(spectrum, c, chain_length, grow, filling == Filling::pieces_running_on);
        }
        fill(c, chain_length, seed_time);
        Explained e = explained(spectrum, c);
        if (e.score <= best_explained.score) {
            if (e.score > second_explained.score && c != best) {
                second_explained = e;
                second = c;
            }
            return false;
        }
        if (best != c) {
            second_explained = best_explained;
            second = best;
        }
        best_explained = e;
        best = c;
        return true;
    };
    // Rows of the chain to start from: the first in table order that the
    // beam grows past by 8 letters, left and right together (errors are
    // left at once).
    int seeds = 0;
    const int most_seeds = long_chain ? 1 : chain_length <= SHORT_CHAIN ? 2 * SEEDS : SEEDS;
    for (size_t r = 0; r < spectrum.rows.size() && seeds < most_seeds && grown < budget; ++r) {
        const Row &row = spectrum.rows[r];
        Letters letters = row_letters(row);
        // Past 2000 letters a table almost never fixes its chain, so one
        // growth from the left end is all a seed gets: the seed is tried
        // 24 letters right.
        int width = long_chain ? LONG_CHAIN_WIDTH : WIDTHS[seeds % (sizeof WIDTHS / sizeof WIDTHS[0])];
        right.set_width(width);
        left.set_width(width);
        Letters ahead = right.grow(letters, long_chain ? static_cast<int>(letters.size()) + 24 : chain_length, nullptr);
        Letters before = reversed(left.grow(reversed(letters), chain_length, nullptr));
        if (ahead.size() + before.size() < 2 * letters.size() + 8)
            continue;
        ++seeds;
        // From the left end rightwards, and from the right end leftwards,
        // each completed the other way when it falls short.
        Letters first(before.begin(), before.begin() + std::min<size_t>(before.size(), ROW_WIDTH));
        Letters last(ahead.end() - std::min<size_t>(ahead.size(), ROW_WIDTH), ahead.end());
        std::vector<Letters> alternatives;
        Letters a = right.grow(first, chain_length, &alternatives);
        if (static_cast<int>(a.size()) < chain_length)
            a = reversed(left.grow(reversed(a), chain_length, nullptr));
        consider(a);
        if (!long_chain) {
            Letters b = reversed(left.grow(reversed(last), chain_length, nullptr));
            if (static_cast<int>(b.size()) < chain_length)
                b = right.grow(b, chain_length, nullptr);
            consider(b);
        }
        // The alternatives, closest first; one that gives a better whole
        // chain brings its own after them.
        for (size_t i = 0; i < alternatives.size() && grown < budget; ++i) {
            std::vector<Letters> more;
            Letters c = right.grow(alternatives[i], chain_length, &more);
            if (static_cast<int>(c.size()) < chain_length)
                c = reversed(left.grow(reversed(c), chain_length, nullptr));
            if (consider(c) && alternatives.size() < MOST_QUEUED)
                alternatives.insert(alternatives.begin() + static_cast<std::ptrdiff_t>(i) + 1, more.begin(), more.end());
        }
    }
    // Growths from the rows the best candidate leaves unexplained join the
    // layout: a stretch that every candidate skipped between two copies of
    // a word is in none of them, but in these.
    if (!long_chain && !best.empty()) {
        right.set_width(WIDTHS[1]);
        left.set_width(WIDTHS[1]);
        BeamGrower grow(right, left, grown, grown + budget);
        for (Letters &g : left_over_growths(spectrum, best, grow, MOST_LAYOUT_GROWTHS))
            grown_candidates.push_back(std::move(g));
    }
    if (!long_chain && grown_candidates.size() > 1)
        consider(lay_out(spectrum, grown_candidates, chain_length, seed_time));
    // The two best candidates mended and reordered, in turn while that
    // gains: the best but one is sometimes the one nearer the chain.
    if (!long_chain && !best.empty()) {
        right.set_width(WIDTHS[1]);
        left.set_width(WIDTHS[1]);
        std::vector<std::pair<Letters, Explained>> mended{{best, best_explained}};
        if (!second.empty())
            mended.push_back({second, second_explained});
        for (auto &m : mended) {
            BeamGrower grow(right, left, grown, grown + MENDING_BUDGETS * budget);
            mend_and_reorder(spectrum, m.first, m.second, grow, chain_length, seed_time);
            if (m.second.score > best_explained.score) {
                best = m.first;
                best_explained = m.second;
            }
        }
    }
    return best;
}

// The searches' chains go wrong at different places, as one search's
// candidates do: a layout of their pieces, mended, is one more chain, and
// it joins them for another layout while it explains more rows than the
// best, up to COMBINED_LAYOUTS times.
void lay_out_together(const Spectrum &spectrum, const Spectrum &back, std::vector<Node> &pool,
                      std::vector<Letters> chains, int chain_length, std::time_t seed_time, Letters &best,
                      Explained &best_explained)
{
    long long grown = 0;
    Beam right(spectrum, pool, grown), left(back, pool, grown);
    right.set_width(WIDTHS[1]);
    left.set_width(WIDTHS[1]);
    for (int round = 0; round < COMBINED_LAYOUTS; ++round) {
        Letters c = lay_out(spectrum, chains, chain_length, seed_time);
        if (c.empty())
            return;
        Explained e = explained(spectrum, c);
        BeamGrower grow(right, left, grown, grown + MENDING_BUDGETS * letter_budget(chain_length));
        mend_and_reorder(spectrum, c, e, grow, chain_length, seed_time);
        if (e.score <= best_explained.score)
            return;
        best = c;
        best_explained = e;
        chains.push_back(std::move(c));
    }
}

}  // namespace

std::string rebuild_tolerant(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time)
{
    if (chain_length <= 0)
        return std::string();
    chain_length = std::min(chain_length, CHAIN_CAPACITY);
    TolerantScratch &scratch = thread_scratch<TolerantScratch>();
    Spectrum &spectrum = scratch.spectrum, &back = scratch.back;
    std::vector<Node> &pool = scratch.pool;
    read_spectrum(spectrum, back, joined, rows);

    // A table whose rows run on without a miss: the graph's path, unless
    // more than 3 % of its stretches are no row (the graph meets them only
    // where it fills or joins pieces; a table without negative errors
    // gives at most 2 %, one with 1 % of its rows missing at least 6 %).
    // A table with rows missing is at chance for the graph, and costs it
    // most (its look ahead runs into every gap).
    Letters best;
    Explained best_explained;
    best_explained.score = std::numeric_limits<long long>::min();
    if (rows_run_on(spectrum)) {
        std::string graph = rebuild_by_graph(joined, rows, chain_length, seed_time);
        best = codes_of(graph);
        best_explained = explained(spectrum, best);
        if (best_explained.misses * 100 <= 3 * best_explained.stretches)
            return graph;
    }

    // Three searches, whose candidates that stop short are filled with
    // random letters in the first and followed by pieces in the others:
    // each goes wrong on chains another reads, and the one that explains
    // most is taken, or a layout of the three. Where no candidate stopped
    // short they are the same search.
    const Explained graph_explained = best_explained;
    bool stopped_short = false, again_short = false;
    Letters chosen =
        search(spectrum, back, pool, chain_length, seed_time, Filling::random, best, best_explained, stopped_short);
    if (stopped_short && chain_length <= LONG_CHAIN) {
        std::vector<Letters> chains{chosen};
        for (Filling filling : {Filling::pieces, Filling::pieces_running_on}) {
            Explained e = graph_explained;
            chains.push_back(search(spectrum, back, pool, chain_length, seed_time, filling, best, e, again_short));
            if (e.score > best_explained.score) {
                chosen = chains.back();
                best_explained = e;
            }
        }
        lay_out_together(spectrum, back, pool, chains, chain_length, seed_time, chosen, best_explained);
    }
    best = std::move(chosen);
    if (best.empty())  // nothing grew: random letters, as a candidate would be filled
        fill(best, chain_length, seed_time);
    std::string chain;
    for (std::uint8_t c : best)
        chain += NUCLEOTIDES[c];
    return chain;
}

Rebuilt rebuild_by_tolerant(const RebuildInput &input, RebuildContext &)
{
    Rebuilt r;
    r.letters = rebuild_tolerant(input.joined, input.rows, input.chain_length, input.seed_time);
    // Like the graph, it fills what it cannot reach; a table without rows
    // gives it nothing to start from.
    r.started = input.rows > 0;
    return r;
}
