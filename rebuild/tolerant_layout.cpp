// The tolerant rebuild's layout of its candidates' pieces; see
// tolerant_layout.h and tolerant.h.
//
// Each candidate is mostly right pieces of the chain, in an order that went
// wrong at a few places; different seeds and directions go wrong at
// different places. So the candidates' words of K letters make a graph
// (each word a node, a link where a candidate puts one after another), its
// runs with one way in and one way out are the pieces (unitigs), and a path
// through the pieces, each at most once, of the known length, is one more
// candidate. Paths are tried from every piece (those near a candidate's
// first letter first, at each of their first 24 letters, since a growth
// left may run a little past the chain's first letter), taking at each fork
// the way out most candidates took, then paths with one other way, two,
// up to MOST_TURNS, while the letters put stay within a budget. A path's
// rows are counted as its letters are put and taken back, and one that
// trails the best path's pace by more than SLACK rows is given up.
#include "tolerant_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tolerant {
namespace {

constexpr int K = 20;
constexpr int MOST_TURNS = 8;
constexpr long long SLACK = 24;
constexpr long long LAYOUT_LETTERS_PER_LETTER = 4000;  // letters put, per chain letter
static_assert(2 * K <= 64, "a word's letters fit one key");

struct Pieces {
    std::vector<std::uint64_t> word;                 // a node's word
    std::vector<std::vector<int>> next, prev;        // its neighbours
    std::vector<std::vector<int>> next_count;        // candidates taking each way out
    std::vector<int> piece_of;                       // a node's piece
    std::vector<std::vector<int>> pieces;            // their nodes, in order
    std::vector<std::vector<int>> after;             // pieces that may follow one, most taken first
    std::vector<int> firsts;                         // nodes that begin a candidate
};

void link_candidates(const std::vector<Letters> &candidates, Pieces &g)
{
    RowMap node_of;
    size_t total = 0;
    for (const Letters &c : candidates)
        total += c.size();
    node_of.reset(total + 1);
    for (const Letters &c : candidates) {
        int last = -1;
        for (size_t i = 0; i + K <= c.size(); ++i) {
            std::uint64_t w = word_at(c, i, K);
            int &n = node_of.at(w + 1);  // keys are never 0
            if (n < 0) {
                n = static_cast<int>(g.word.size());
                g.word.push_back(w);
                g.next.emplace_back();
                g.next_count.emplace_back();
                g.prev.emplace_back();
            }
            int node = n;
            if (i == 0)
                g.firsts.push_back(node);
            if (last >= 0) {
                std::vector<int> &out = g.next[static_cast<size_t>(last)];
                auto at = std::find(out.begin(), out.end(), node);
                if (at == out.end()) {
                    out.push_back(node);
                    g.next_count[static_cast<size_t>(last)].push_back(1);
                    g.prev[static_cast<size_t>(node)].push_back(last);
                } else {
                    ++g.next_count[static_cast<size_t>(last)][static_cast<size_t>(at - out.begin())];
                }
            }
            last = node;
        }
    }
}

// The runs of nodes with one way in and one way out, and which may follow
// which, the way most candidates took first.
void find_pieces(Pieces &g)
{
    size_t nodes = g.word.size();
    g.piece_of.assign(nodes, -1);
    auto begins_piece = [&](int n) {
        const std::vector<int> &in = g.prev[static_cast<size_t>(n)];
        return in.size() != 1 || g.next[static_cast<size_t>(in[0])].size() != 1;
    };
    for (size_t first = 0; first < nodes; ++first) {
        if (g.piece_of[first] >= 0 || !begins_piece(static_cast<int>(first)))
            continue;
        std::vector<int> piece;
        for (int n = static_cast<int>(first);;) {
            g.piece_of[static_cast<size_t>(n)] = static_cast<int>(g.pieces.size());
            piece.push_back(n);
            const std::vector<int> &out = g.next[static_cast<size_t>(n)];
            if (out.size() != 1 || begins_piece(out[0]) || g.piece_of[static_cast<size_t>(out[0])] >= 0)
                break;
            n = out[0];
        }
        g.pieces.push_back(piece);
    }
    // (A cycle with no way in makes no piece, and is left out.)
    g.after.assign(g.pieces.size(), {});
    for (size_t u = 0; u < g.pieces.size(); ++u) {
        int last = g.pieces[u].back();
        std::vector<std::pair<int, int>> ways;  // taken by, piece
        const std::vector<int> &out = g.next[static_cast<size_t>(last)];
        for (size_t i = 0; i < out.size(); ++i) {
            int v = g.piece_of[static_cast<size_t>(out[i])];
            if (v >= 0)
                ways.push_back({-g.next_count[static_cast<size_t>(last)][i], v});
        }
        std::stable_sort(ways.begin(), ways.end(),
                         [](const std::pair<int, int> &a, const std::pair<int, int> &b) { return a.first < b.first; });
        for (const auto &w : ways)
            g.after[u].push_back(w.second);
    }
}

class Layout {
public:
    Layout(const Spectrum &s, const Pieces &g, int chain_length, std::time_t seed_time)
        : g_(g), path_(s), length_(static_cast<size_t>(chain_length)), used_(g.pieces.size(), false)
    {
        fill(filler_, chain_length, seed_time);
        budget_ = LAYOUT_LETTERS_PER_LETTER * chain_length;
    }

    // The best path found from the roots, filled to the known length; none
    // when there is no piece.
    Letters best_from(const std::vector<std::pair<int, size_t>> &roots)
    {
        for (allowed_ = 0; allowed_ <= MOST_TURNS && put_ < budget_; ++allowed_)
            for (const auto &root : roots)
                walk(root.first, root.second, 0);
        return best_;
    }

private:
    void put(std::uint8_t code)
    {
        path_.put(code);
        ++put_;
    }

    // Lays piece u from its node `from` on, then each piece that may follow.
    void walk(int u, size_t from, int turns)
    {
        if (put_ >= budget_ || trails())
            return;
        used_[static_cast<size_t>(u)] = true;
        size_t before = path_.letters().size();
        const std::vector<int> &nodes = g_.pieces[static_cast<size_t>(u)];
        for (size_t i = from; i < nodes.size() && path_.letters().size() < length_; ++i) {
            std::uint64_t w = g_.word[static_cast<size_t>(nodes[i])];
            if (path_.letters().empty())
                for (int j = K - 1; j >= 0 && path_.letters().size() < length_; --j)
                    put(static_cast<std::uint8_t>((w >> (2 * j)) & 3u));
            else
                put(static_cast<std::uint8_t>(w & 3u));
        }
        bool went_on = false;
        if (path_.letters().size() < length_) {
            int rank = 0;
            for (int v : g_.after[static_cast<size_t>(u)]) {
                if (used_[static_cast<size_t>(v)])
                    continue;
                int t = turns + (rank++ > 0 ? 1 : 0);
                went_on = true;
                if (t <= allowed_)
                    walk(v, 0, t);
            }
        }
        // A path is scored once: in the pass that allows its turns.
        if (!went_on && turns == allowed_) {
            size_t laid = path_.letters().size();
            while (path_.letters().size() < length_)
                put(filler_[path_.letters().size()]);
            if (path_.score() > best_score_) {
                best_score_ = path_.score();
                best_ = path_.letters();
            }
            path_.take_back_to(laid);
        }
        path_.take_back_to(before);
        used_[static_cast<size_t>(u)] = false;
    }

    // Whether the path trails the best one's pace by more than SLACK rows.
    bool trails() const
    {
        if (best_.empty() || path_.letters().empty())
            return false;
        double pace = static_cast<double>(best_score_) / static_cast<double>(length_);
        double reach = static_cast<double>(path_.score()) + pace * static_cast<double>(length_ - path_.letters().size());
        return reach < static_cast<double>(best_score_ - SLACK);
    }

    const Pieces &g_;
    LaidPath path_;
    size_t length_;
    std::vector<bool> used_;
    Letters filler_, best_;
    long long best_score_ = std::numeric_limits<long long>::min();
    long long put_ = 0, budget_ = 0;
    int allowed_ = 0;
};

// Where a path may begin: within 24 letters of a candidate's first letter,
// at each of those letters, then every other piece at its first.
std::vector<std::pair<int, size_t>> roots_of(const Pieces &g)
{
    std::vector<std::pair<int, size_t>> roots;
    std::vector<std::pair<int, int>> queue;  // piece, letters before it
    for (int n : g.firsts)
        queue.push_back({g.piece_of[static_cast<size_t>(n)], 0});
    std::vector<bool> seen(g.pieces.size(), false);
    for (size_t q = 0; q < queue.size(); ++q) {
        int u = queue[q].first, ahead = queue[q].second;
        if (u < 0 || seen[static_cast<size_t>(u)] || ahead > 24)
            continue;
        seen[static_cast<size_t>(u)] = true;
        int size = static_cast<int>(g.pieces[static_cast<size_t>(u)].size());
        for (int i = 0; i < size && ahead + i <= 24; ++i)
            roots.push_back({u, static_cast<size_t>(i)});
        for (int v : g.after[static_cast<size_t>(u)])
            queue.push_back({v, ahead + size});
    }
    for (size_t u = 0; u < g.pieces.size(); ++u)
        if (!seen[u])
            roots.push_back({static_cast<int>(u), 0});
    return roots;
}

}  // namespace

Letters lay_out(const Spectrum &s, const std::vector<Letters> &candidates, int chain_length, std::time_t seed_time)
{
    Pieces g;
    link_candidates(candidates, g);
    find_pieces(g);
    if (g.pieces.empty())
        return Letters();
    return Layout(s, g, chain_length, seed_time).best_from(roots_of(g));
}

}  // namespace tolerant
