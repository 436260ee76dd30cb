// The tolerant rebuild's mending of its best chain; see tolerant_mend.h and
// tolerant.h.
//
// The beam's chains go wrong where the chain holds a word of 7 to 11 letters
// twice: going on after either copy is as good for the rows about it, and
// taking the wrong one leaves out the stretch between the copies, or puts
// the stretches after them in the wrong order (X w Y w Z read as X w Z, then
// Y, wherever a chance join lets it go on). Both leave rows over: those of
// the stretch left out, and those that cross the right joins.
//
// Mending. A growth of up to 200 letters each way from a row left over
// spans the stretch it belongs to, and shares words of 20 letters with the
// chain on one side or both. Its letters replace the chain's between the
// first and last word they share, or before the last, or after the first,
// or are put in before the first or after the last; the chain is then cut
// or grown again to the known length. A change is kept when the whole chain
// explains more rows.
//
// Reordering. The chain is cut after each copy of a word of 8 letters or
// more that it holds twice, after a copy of one of 7 that no row spans with
// a letter on each side (a chance join through it), where no row crosses
// between two letters (a chance join), and, in a second pass, where the
// growths from the rows left over leave it. Runs of pieces are then moved:
// X A B C Y becomes X C B A Y (B may be empty: A and C swapped), which
// undoes the swaps above. A piece cut a few letters off the right place
// costs some twenty rows at each join, so the joins of a move are put again:
// letters that end one piece and begin the next (pieces of two growths
// often overlap so) are put once, or the beam grows from 16 letters
// before the join up to where its letters meet the next piece's (it may
// go wrong there, not knowing which rows the rest of the chain has used).
// All moves are ranked twice, by their letters as they
// are and by their joins put again (worked out once for each pair of
// pieces), and the best 8 of each ranking are laid out whole; a move that
// explains more rows is kept and the chain cut again, up to 4 times. Past
// 32 pieces (the growths' cuts give 40 to 60 where a fifth of the rows are
// missing) there are too many moves to lay out, and they are ranked by
// their joins alone, up to 64 pieces. A word of 5 or 6 letters held twice
// is too common to cut at, but the beam goes wrong at such words too (their
// copies' joins are crossed by only a few rows, each missing a fifth of the
// time); so a last pass cuts only where a row left over fits the chain's
// letters up to one copy and on from the other's, which a row seldom does
// by chance: few pieces, every move of them laid out whole.
#include "tolerant_mend.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tolerant {
namespace {

constexpr int K = 20;           // letters of a word shared with the chain
constexpr int REACH = 200;      // letters a mending growth goes each way
constexpr int JOIN_REACH = 60;  // letters a growth goes each way to find where the chain is left
constexpr int REPEAT = 8;       // letters of a word held twice, after which pieces may be swapped
constexpr int SHORT_REPEAT = 7;  // the same where no row spans the copy
static_assert(SHORT_REPEAT <= REPEAT, "the short words include the long");
constexpr int JOIN_WORD = 5;     // letters of a word held twice, at which an unexplained row shows a join
static_assert(JOIN_WORD < SHORT_REPEAT, "rows show the joins at words too short to cut at");
// Pieces whose moves are ranked by laying them out whole. The cuts where
// growths leave the chain come to 25 to 35 pieces in tables with positive
// errors, and 40 to 60 with a fifth of the rows missing; past 32 the moves
// are ranked by their joins alone, up to 64 pieces.
constexpr int MOST_PIECES = 32;
constexpr int MOST_JOINED_PIECES = 64;
static_assert(MOST_PIECES <= MOST_JOINED_PIECES, "pieces laid out are ranked by joins as well");
constexpr size_t TRIED = 8;     // moves laid out whole, of each ranking
constexpr int MEND_ROUNDS = 4;
constexpr int REORDERS = 4;
constexpr int TURNS = 3;        // of reordering and mending
constexpr int MOST_SHIFT = 12;  // letters a chain is moved along at its ends
constexpr long long MOST_LAID = 40000000;  // letters laid ranking moves, a call of reorder (about 1 s)
static_assert(2 * K <= 64, "a word's letters fit one key");

std::uint64_t word_of(const Letters &c, size_t i)
{
    return word_at(c, i, K) + 1;  // keys are never 0
}

// Where each word of `c` beginning in [from, to) stands: -2 for a word
// there twice or more.
RowMap places_of(const Letters &c, int from, int to)
{
    RowMap at;
    at.reset(static_cast<size_t>(std::max(to - from, 1)));
    for (int i = std::max(from, 0); i < to && i + K <= static_cast<int>(c.size()); ++i) {
        int &p = at.at(word_of(c, static_cast<size_t>(i)));
        p = p == -1 ? i : -2;
    }
    return at;
}

Letters part(const Letters &from, int a, int b)
{
    return Letters(from.begin() + a, from.begin() + b);
}

Letters joined(Letters a, const Letters &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Cuts `chain` to the known length, or grows it there and fills.
void complete(Letters &chain, int chain_length, Grower &grow, std::time_t seed_time)
{
    if (static_cast<int>(chain.size()) > chain_length)
        chain.resize(static_cast<size_t>(chain_length));
    if (static_cast<int>(chain.size()) < chain_length)
        chain = grow.right(chain, chain_length);
    fill(chain, chain_length, seed_time);
}

// Rows that `chain` leaves unexplained are false in `spanned`.
std::vector<bool> explained_rows(const Spectrum &s, const Letters &chain)
{
    LaidPath path(s);
    for (std::uint8_t c : chain)
        path.put(c);
    std::vector<bool> spanned(s.rows.size());
    for (size_t r = 0; r < s.rows.size(); ++r)
        spanned[r] = path.left(r) == 0;
    return spanned;
}

// A growth of `reach` letters each way from row r, or none when it grows
// fewer than 8 letters (most errors' rows grow nowhere); `row_at` is where
// the row begins in it. The rows it explains are marked spanned.
Letters growth_from(const Spectrum &s, size_t r, int reach, Grower &grow, std::vector<bool> &spanned, int &row_at)
{
    const Row &row = s.rows[r];
    Letters letters = row_letters(row);
    Letters ahead = grow.right(letters, row.length + reach);
    Letters growth = grow.left(letters, row.length + reach);
    if (ahead.size() + growth.size() < 2 * letters.size() + 8)
        return Letters();
    row_at = static_cast<int>(growth.size()) - row.length;
    growth.insert(growth.end(), ahead.begin() + row.length, ahead.end());
    LaidPath path(s);
    for (std::uint8_t c : growth)
        path.put(c);
    for (size_t q = 0; q < s.rows.size(); ++q)
        spanned[q] = spanned[q] || path.left(q) < s.rows[q].copies;
    return growth;
}

// The changes a growth offers `chain`, by the words they share.
std::vector<Letters> changes_from(const Letters &chain, const RowMap &at, const Letters &growth)
{
    // The first and last words the growth shares, and the last one that
    // stands after the first in the chain too.
    int i1 = -1, p1 = -1, i2 = -1, p2 = -1, il = -1, pl = -1;
    for (size_t i = 0; i + K <= growth.size(); ++i) {
        int p = at.find(word_of(growth, i));
        if (p < 0)
            continue;
        il = static_cast<int>(i);
        pl = p;
        if (i1 < 0) {
            i1 = il;
            p1 = pl;
        } else if (p > p1) {
            i2 = il;
            p2 = pl;
        }
    }
    std::vector<Letters> changes;
    if (i1 < 0)
        return changes;
    const int n = static_cast<int>(chain.size()), m = static_cast<int>(growth.size());
    // what follows its first shared word, or comes before its last
    changes.push_back(joined(part(chain, 0, p1), part(growth, i1, m)));
    changes.push_back(joined(part(growth, 0, il), part(chain, pl, n)));
    // what it puts between two shared words
    if (i2 >= 0 && (i2 - i1 != p2 - p1 || part(growth, i1, i2) != part(chain, p1, p2)))
        changes.push_back(joined(joined(part(chain, 0, p1), part(growth, i1, i2)), part(chain, p2, n)));
    // what it puts before its first shared word, or after its last
    if (i1 > 0)
        changes.push_back(joined(joined(part(chain, 0, p1), part(growth, 0, i1)), part(chain, p1, n)));
    if (il + K < m)
        changes.push_back(joined(joined(part(chain, 0, pl + K), part(growth, il + K, m)), part(chain, pl + K, n)));
    return changes;
}

// Whether a stretch of 30 or 32 that holds the letters [a, a + length) of
// `chain` and one more on each side is a row, or no such stretch is there.
bool spanned_by_row(const Spectrum &s, const Letters &chain, int a, int length)
{
    const int n = static_cast<int>(chain.size());
    bool stretch = false;
    for (int x = std::max(0, a + length + 1 - ROW_WIDTH); x < a; ++x) {
        std::uint64_t word = 0;
        int sum = 0;
        for (int y = x; y < std::min(n, x + ROW_WIDTH) && sum < TARGET_HIGH; ++y) {
            word = word << 2 | chain[static_cast<size_t>(y)];
            sum += code_temp(chain[static_cast<size_t>(y)]);
            if (y >= a + length && (sum == TARGET_LOW || sum == TARGET_HIGH)) {
                if (s.row_of.find(row_key(word, y - x + 1)) >= 0)
                    return true;
                stretch = true;
            }
        }
    }
    return !stretch;
}

}  // namespace

// After each copy of a word of REPEAT letters or more that `chain` holds
// twice, and of a word of SHORT_REPEAT letters where no row spans the copy
// (at a copy in its place, of the few stretches that hold it whole and a
// letter each side, one is a row four times in five); and where no row
// crosses between two letters: at least three stretches reach 4 letters or
// more past on each side and none is a row (of the chain's own letters
// about four in five are).
std::vector<int> repeat_breaks(const Spectrum &s, const Letters &chain)
{
    const int n = static_cast<int>(chain.size());
    std::vector<int> breaks{0, n};
    // Pairs of copies of a word of `least` letters, each the first word of
    // its repeat, with the repeat's length.
    auto each_repeat = [&](int least, auto &&at_repeat) {
        std::vector<std::pair<std::uint64_t, int>> words;
        std::uint64_t w = 0;
        const std::uint64_t mask = (std::uint64_t{1} << (2 * least)) - 1;
        for (int i = 0; i < n; ++i) {
            w = ((w << 2) | chain[static_cast<size_t>(i)]) & mask;
            if (i >= least - 1)
                words.push_back({w, i - least + 1});
        }
        std::sort(words.begin(), words.end());
        for (size_t a = 0; a + 1 < words.size(); ++a) {
            if (words[a].first != words[a + 1].first)
                continue;
            int i = words[a].second, j = words[a + 1].second, length = least;
            if (i > 0 && chain[static_cast<size_t>(i - 1)] == chain[static_cast<size_t>(j - 1)])
                continue;  // not the repeat's first word
            while (j + length < n && chain[static_cast<size_t>(i + length)] == chain[static_cast<size_t>(j + length)])
                ++length;
            at_repeat(i, j, length);
        }
    };
    each_repeat(REPEAT, [&](int i, int j, int length) {
        breaks.push_back(i + length);
        breaks.push_back(j + length);
    });
    each_repeat(SHORT_REPEAT, [&](int i, int j, int length) {
        for (int copy : {i, j})
            if (length < REPEAT && !spanned_by_row(s, chain, copy, length))
                breaks.push_back(copy + length);
    });
    std::vector<int> crossing(static_cast<size_t>(n) + 1, 0), rows(static_cast<size_t>(n) + 1, 0);
    for (int b = 0; b < n; ++b) {
        std::uint64_t word = 0;
        int sum = 0;
        for (int length = 1; length <= std::min(b + 1, ROW_WIDTH); ++length) {
            int c = chain[static_cast<size_t>(b + 1 - length)];
            word |= static_cast<std::uint64_t>(c) << (2 * (length - 1));
            sum += code_temp(c);
            if (sum == TARGET_LOW || sum == TARGET_HIGH) {
                bool row = s.row_of.find(row_key(word, length)) >= 0;
                for (int cut = b + 1 - length + 4; cut <= b - 3; ++cut) {
                    ++crossing[static_cast<size_t>(cut)];
                    rows[static_cast<size_t>(cut)] += row;
                }
            }
            if (sum >= TARGET_HIGH)
                break;
        }
    }
    auto unsupported = [&](int cut) {
        return crossing[static_cast<size_t>(cut)] >= 3 && rows[static_cast<size_t>(cut)] == 0;
    };
    for (int cut = 1; cut < n; ++cut)
        if (unsupported(cut) && !unsupported(cut - 1))
            breaks.push_back(cut);
    return breaks;
}

// A row whose first a letters end the chain's at i fits on from j when its
// letters from a - 5 on stand at j - 5 (the same five letters before i and
// before j).
std::vector<int> row_join_breaks(const Spectrum &s, const Letters &chain)
{
    const int n = static_cast<int>(chain.size());
    // Every word of 1 to 16 letters of the chain, by its key, with where it begins.
    std::vector<std::pair<std::uint64_t, int>> words;
    for (int p = 0; p < n; ++p) {
        std::uint64_t w = 0;
        for (int length = 1; length <= ROW_WIDTH && p + length <= n; ++length) {
            w = w << 2 | chain[static_cast<size_t>(p + length - 1)];
            words.push_back({row_key(w, length), p});
        }
    }
    std::sort(words.begin(), words.end());
    // Where the row's letters [from, to) begin in the chain.
    auto places = [&](const Row &row, int from, int to) {
        std::uint64_t letters = (row.letters >> (2 * (row.length - to))) & ((std::uint64_t{1} << (2 * (to - from))) - 1);
        std::uint64_t key = row_key(letters, to - from);
        return std::make_pair(std::lower_bound(words.begin(), words.end(), std::make_pair(key, -1)),
                              std::lower_bound(words.begin(), words.end(), std::make_pair(key, n)));
    };
    std::vector<char> cut(static_cast<size_t>(n) + 1, 0);
    std::vector<bool> spanned = explained_rows(s, chain);
    for (size_t r = 0; r < s.rows.size(); ++r) {
        if (spanned[r])
            continue;
        const Row &row = s.rows[r];
        for (int a = JOIN_WORD; a < row.length; ++a) {  // the row's first a letters, then the rest
            auto heads = places(row, 0, a), tails = places(row, a - JOIN_WORD, row.length);
            long n_heads = heads.second - heads.first, n_tails = tails.second - tails.first;
            // A join needs a head and a tail at different places: one of
            // each at the same place is the row read straight through.
            if (n_heads == 0 || n_tails == 0 || (n_heads == 1 && n_tails == 1 && heads.first->second + a ==
                                                                                   tails.first->second + JOIN_WORD))
                continue;
            for (auto h = heads.first; h != heads.second; ++h)
                cut[static_cast<size_t>(h->second + a)] = 1;
            for (auto t = tails.first; t != tails.second; ++t)
                cut[static_cast<size_t>(t->second + JOIN_WORD)] = 1;
        }
    }
    std::vector<int> breaks;
    for (int i = 0; i <= n; ++i)
        if (cut[static_cast<size_t>(i)] != 0)
            breaks.push_back(i);
    return breaks;
}

namespace {

// Where growths of JOIN_REACH letters from the rows `chain` leaves
// unexplained leave it: the runs of words they share nearest the row, one
// on each side, that stand apart in the chain.
std::vector<int> growth_breaks(const Spectrum &s, const Letters &chain, Grower &grow)
{
    std::vector<bool> spanned = explained_rows(s, chain);
    RowMap at = places_of(chain, 0, static_cast<int>(chain.size()));
    std::vector<int> breaks;
    for (size_t r = 0; r < s.rows.size() && !grow.spent(); ++r) {
        if (spanned[r])
            continue;
        int row_at = 0;
        Letters growth = growth_from(s, r, JOIN_REACH, grow, spanned, row_at);
        int left_i = -1, left_p = -1, right_i = -1, right_p = -1;
        for (int i = 0; i + K <= static_cast<int>(growth.size()); ++i) {
            int p = at.find(word_of(growth, static_cast<size_t>(i)));
            if (p < 0)
                continue;
            if (i + K <= row_at + s.rows[r].length) {
                left_i = i;
                left_p = p;
            } else if (right_i < 0 && i >= row_at) {
                right_i = i;
                right_p = p;
            }
        }
        if (left_i >= 0 && right_i >= 0 && right_p - left_p != right_i - left_i) {
            breaks.push_back(left_p + K);
            breaks.push_back(right_p);
        }
    }
    return breaks;
}

// The beam's letters about a join in `chain` at letter `join`: grown from
// 16 letters before it to where they meet `chain`'s letters again within 56
// letters past it; the chain completed to the known length. `chain` itself
// when they do not meet.
Letters rejoined(const Letters &chain, int join, Grower &grow, int chain_length, std::time_t seed_time)
{
    const int n = static_cast<int>(chain.size());
    const int from = std::max(0, join - 16);
    if (join + K + 8 > n)
        return chain;
    Letters g = grow.right(part(chain, 0, from), from + 56);
    RowMap at = places_of(chain, join - 8, std::min(n, join + 56) - K + 1);
    for (int x = from; x + K <= static_cast<int>(g.size()); ++x) {
        int y = at.find(word_of(g, static_cast<size_t>(x)));
        if (y < 0)
            continue;
        Letters r = joined(part(g, 0, x), part(chain, y, n));
        complete(r, chain_length, grow, seed_time);
        return r;
    }
    return chain;
}

// How one piece may follow another: the last `drop` letters of the first
// and the first `skip` of the second replaced by the beam's `middle`, and
// the rows the stretches across the join then explain.
struct Join {
    int drop = 0;
    Letters middle;
    int skip = 0;
    long long score = 0;
};

class Reorder {
public:
    using Ranking = std::vector<std::pair<long long, std::vector<int>>>;  // moves, best first

    Reorder(const Spectrum &s, const Letters &chain, const std::vector<int> &breaks, Grower &grow)
        : s_(s), grow_(grow)
    {
        for (size_t i = 0; i + 1 < breaks.size(); ++i)
            pieces_.push_back(part(chain, breaks[i], breaks[i + 1]));
        k_ = static_cast<int>(pieces_.size());
        for (int i = 0; i < k_; ++i)
            order_.push_back(i);
        find_joins();
    }

    // The moves laid out whole: the best of each ranking, of those ranked
    // before `laid` letters are laid.
    std::vector<std::vector<int>> closest_moves(long long &laid)
    {
        Ranking by_joins, by_letters;
        const long long now = joins_score(order_);
        LaidPath path(s_);
        auto lay = [&](int from, int to) {
            for (int q = from; q < to; ++q)
                for (std::uint8_t c : pieces_[static_cast<size_t>(order_[static_cast<size_t>(q)])])
                    path.put(c);
        };
        // X C laid once for every B A Y after it; past MOST_PIECES pieces
        // there are too many moves to lay out, and they are ranked by their
        // joins alone.
        const bool lay_whole = k_ <= MOST_PIECES;
        for (int i = 0; i < k_ && laid < MOST_LAID; ++i) {
            path.take_back_to(0);
            if (lay_whole)
                lay(0, i);
            size_t x_end = path.letters().size();
            for (int l = i + 1; l < k_; ++l)
                for (int m = l + 1; m <= k_; ++m) {
                    path.take_back_to(x_end);
                    if (lay_whole)
                        lay(l, m);
                    size_t c_end = path.letters().size();
                    for (int j = i + 1; j <= l; ++j) {
                        long long t = now + moved_joins_gain(i, j, l, m);  // joins_score(moved(i, j, l, m))
                        bool ranked = t > now - 8 && would_keep(by_joins, t);
                        if (!ranked && !lay_whole)
                            continue;
                        std::vector<int> o = moved(i, j, l, m);
                        if (ranked)
                            keep(by_joins, t, o);
                        if (!lay_whole)
                            continue;
                        path.take_back_to(c_end);
                        lay(j, l);
                        lay(i, j);
                        lay(m, k_);
                        laid += static_cast<long long>(path.letters().size() - c_end);
                        keep(by_letters, path.score(), o);
                    }
                }
        }
        std::vector<std::vector<int>> moves;
        for (const auto &m : by_joins)
            moves.push_back(m.second);
        for (const auto &m : by_letters)
            moves.push_back(m.second);
        return moves;
    }

    // A move's letters with its joins put again: each from the pairs of
    // pieces worked out, or one by one by the beam, whichever explains more.
    Letters laid_out(const std::vector<int> &o, int chain_length, std::time_t seed_time)
    {
        Letters a = with_joins(o);
        complete(a, chain_length, grow_, seed_time);
        Explained ea = explained(s_, a);
        Letters b;
        std::vector<int> at_joins;
        for (size_t t = 0; t < o.size(); ++t) {
            if (t > 0 && o[t] != o[t - 1] + 1)
                at_joins.push_back(static_cast<int>(b.size()));
            b = joined(b, pieces_[static_cast<size_t>(o[t])]);
        }
        Explained eb = explained(s_, b);
        for (auto jt = at_joins.rbegin(); jt != at_joins.rend(); ++jt) {  // last first: the earlier stay put
            Letters r = rejoined(b, *jt, grow_, chain_length, seed_time);
            Explained er = explained(s_, r);
            if (er.score > eb.score) {
                eb = er;
                b = r;
            }
        }
        return eb.score > ea.score ? b : a;
    }

private:
    // X A B C Y as X C B A Y, for A = [i, j), B = [j, l), C = [l, m).
    std::vector<int> moved(int i, int j, int l, int m) const
    {
        std::vector<int> o(order_.begin(), order_.begin() + i);
        o.insert(o.end(), order_.begin() + l, order_.begin() + m);
        o.insert(o.end(), order_.begin() + j, order_.begin() + l);
        o.insert(o.end(), order_.begin() + i, order_.begin() + j);
        o.insert(o.end(), order_.begin() + m, order_.end());
        return o;
    }

    // What moving X A B C Y to X C B A Y does to the sum of the order's
    // joins: only the joins between the runs change, so this is the sum
    // over those four (three where B is empty, fewer at the ends) instead
    // of over the whole order, which at 64 pieces and some 700 000 moves a
    // pass was most of the reorder's time.
    long long moved_joins_gain(int i, int j, int l, int m) const
    {
        struct Run {
            int from, to;
        };
        auto joins_between = [this](std::initializer_list<Run> runs) {
            long long t = 0;
            const Run *before = nullptr;
            for (const Run &r : runs) {
                if (r.from == r.to)
                    continue;
                if (before != nullptr)
                    t += join(order_[static_cast<size_t>(before->to - 1)], order_[static_cast<size_t>(r.from)]).score;
                before = &r;
            }
            return t;
        };
        const Run x{0, i}, a{i, j}, b{j, l}, c{l, m}, y{m, k_};
        return joins_between({x, c, b, a, y}) - joins_between({x, a, b, c, y});
    }

    // Whether a move of this score would join the best TRIED.
    static bool would_keep(const Ranking &top, long long score)
    {
        return top.size() < TRIED || score > top.back().first;
    }

    static void keep(Ranking &top, long long score, const std::vector<int> &o)
    {
        if (!would_keep(top, score))
            return;
        top.push_back({score, o});
        std::stable_sort(top.begin(), top.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
        if (top.size() > TRIED)
            top.pop_back();
    }

    long long local(const Letters &w) const { return explained(s_, w).score; }

    // The rows the stretches across the join explain, beyond those of the
    // letters on either side alone.
    long long across(const Letters &before, const Join &j, const Letters &next) const
    {
        Letters head(next.begin() + j.skip, next.begin() + std::min<size_t>(next.size(), static_cast<size_t>(j.skip) + 24));
        return local(joined(joined(before, j.middle), head)) - local(before) - local(head);
    }

    const Join &join(int a, int b) const { return joins_[static_cast<size_t>(a * k_ + b)]; }

    // Each pair's join, put again where that explains more: the letters
    // that end the first piece and begin the second put once, or the
    // beam's between them; a piece and its own next keep theirs.
    void find_joins()
    {
        joins_.assign(static_cast<size_t>(k_ * k_), Join());
        for (int x = 0; x < k_; ++x)
            for (int y = 0; y < k_; ++y) {
                if (x == y)
                    continue;
                const Letters &a = pieces_[static_cast<size_t>(x)], &b = pieces_[static_cast<size_t>(y)];
                Join &j = joins_[static_cast<size_t>(x * k_ + y)];
                const int n = static_cast<int>(a.size());
                const Letters tail = part(a, n - std::min(n, 16), n);
                j.score = across(tail, j, b);
                if (y == x + 1)
                    continue;
                Join o;
                o.skip = overlap(a, b);
                if (o.skip > 0) {
                    o.score = across(tail, o, b);
                    if (o.score > j.score)
                        j = o;
                }
                if (b.size() < static_cast<size_t>(K) || grow_.spent())
                    continue;
                Join r;
                r.drop = static_cast<int>(std::min<size_t>(16, a.size() / 2));
                const int end = static_cast<int>(a.size()) - r.drop;
                Letters before = part(a, std::max(0, end - 16), end);
                Letters g = grow_.right(before, static_cast<int>(before.size()) + r.drop + 40);
                RowMap at = places_of(b, 0, std::min<int>(static_cast<int>(b.size()), 56 + K) - K + 1);
                for (size_t q = before.size(); q + K <= g.size(); ++q) {
                    int hit = at.find(word_of(g, q));
                    if (hit < 0)
                        continue;
                    r.middle = part(g, static_cast<int>(before.size()), static_cast<int>(q));
                    r.skip = hit;
                    r.score = across(before, r, b);
                    if (r.score > j.score)
                        j = r;
                    break;
                }
            }
    }

    // The most letters, up to 16, that end `a` and begin `b` alike: pieces
    // of different growths overlap so, and joined whole would hold those
    // letters twice.
    static int overlap(const Letters &a, const Letters &b)
    {
        for (int d = static_cast<int>(std::min({a.size(), b.size(), size_t{16}})); d > 0; --d)
            if (std::equal(a.end() - d, a.end(), b.begin()))
                return d;
        return 0;
    }

    long long joins_score(const std::vector<int> &o) const
    {
        long long t = 0;
        for (size_t q = 0; q + 1 < o.size(); ++q)
            t += join(o[q], o[q + 1]).score;
        return t;
    }

    Letters with_joins(const std::vector<int> &o) const
    {
        Letters c;
        int skip = 0;
        for (size_t q = 0; q < o.size(); ++q) {
            const Letters &p = pieces_[static_cast<size_t>(o[q])];
            const Join *j = q + 1 < o.size() ? &join(o[q], o[q + 1]) : nullptr;
            int from = std::min(skip, static_cast<int>(p.size()));
            int to = std::max(from, static_cast<int>(p.size()) - (j != nullptr ? j->drop : 0));
            c.insert(c.end(), p.begin() + from, p.begin() + to);
            if (j != nullptr) {
                c = joined(c, j->middle);
                skip = j->skip;
            }
        }
        return c;
    }

    const Spectrum &s_;
    Grower &grow_;
    std::vector<Letters> pieces_;
    int k_ = 0;
    std::vector<int> order_;
    std::vector<Join> joins_;
};

// One pass of moves over the pieces between `breaks`; whether one was kept.
bool reorder_once(const Spectrum &s, Letters &chain, Explained &e, const std::vector<int> &breaks, Grower &grow,
                  int chain_length, std::time_t seed_time, long long &laid)
{
    if (breaks.size() < 3 || breaks.size() > MOST_JOINED_PIECES + 1)
        return false;
    Reorder r(s, chain, breaks, grow);
    bool kept = false;
    for (const std::vector<int> &move : r.closest_moves(laid)) {
        Letters c = r.laid_out(move, chain_length, seed_time);
        Explained ec = explained(s, c);
        if (ec.score > e.score) {
            e = ec;
            chain = c;
            kept = true;
        }
    }
    return kept;
}

std::vector<int> sorted_unique(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace

std::vector<Letters> left_over_growths(const Spectrum &s, const Letters &chain, Grower &grow, int most)
{
    std::vector<bool> spanned = explained_rows(s, chain);
    std::vector<Letters> growths;
    for (size_t r = 0; r < s.rows.size() && !grow.spent() && static_cast<int>(growths.size()) < most; ++r) {
        if (spanned[r])
            continue;
        int row_at = 0;
        Letters growth = growth_from(s, r, REACH, grow, spanned, row_at);
        if (!growth.empty())
            growths.push_back(std::move(growth));
    }
    return growths;
}

void add_pieces(const Spectrum &s, Letters &chain, int chain_length, Grower &grow, bool running_on)
{
    std::vector<bool> spanned = explained_rows(s, chain);
    for (size_t r = 0; r < s.rows.size() && static_cast<int>(chain.size()) < chain_length && !grow.spent(); ++r) {
        const Row &row = s.rows[r];
        if (spanned[r] || static_cast<int>(chain.size()) + row.length + 8 > chain_length)
            continue;
        if (running_on && strict_run(s, row, 1) < 1)
            continue;
        Letters longer = grow.right(joined(chain, row_letters(row)), chain_length);
        if (longer.size() < chain.size() + row.length + 8)
            continue;  // most errors' rows grow nowhere
        chain = std::move(longer);
        spanned = explained_rows(s, chain);
    }
}

void mend(const Spectrum &s, Letters &chain, Explained &e, Grower &grow, int chain_length, std::time_t seed_time)
{
    for (int round = 0; round < MEND_ROUNDS && !grow.spent(); ++round) {
        std::vector<bool> spanned = explained_rows(s, chain);
        RowMap at = places_of(chain, 0, static_cast<int>(chain.size()));
        bool gained = false;
        for (size_t r = 0; r < s.rows.size() && !grow.spent(); ++r) {
            if (spanned[r])
                continue;
            int row_at = 0;
            Letters growth = growth_from(s, r, REACH, grow, spanned, row_at);
            bool changed = false;
            for (Letters &c : changes_from(chain, at, growth)) {
                complete(c, chain_length, grow, seed_time);
                Explained ec = explained(s, c);
                if (ec.score > e.score) {
                    e = ec;
                    chain = c;
                    changed = true;
                }
            }
            if (changed)
                at = places_of(chain, 0, static_cast<int>(chain.size()));
            gained = gained || changed;
        }
        if (!gained)
            break;
    }
}

void reorder(const Spectrum &s, Letters &chain, Explained &e, Grower &grow, int chain_length, std::time_t seed_time)
{
    long long laid = 0;
    // Passes of moves, the chain cut again by `breaks_of` after each kept.
    auto passes = [&](auto &&breaks_of) {
        for (int pass = 0; pass < REORDERS && !grow.spent() && laid < MOST_LAID; ++pass)
            if (!reorder_once(s, chain, e, sorted_unique(breaks_of()), grow, chain_length, seed_time, laid))
                return;
    };
    passes([&] { return repeat_breaks(s, chain); });
    passes([&] {
        std::vector<int> breaks = repeat_breaks(s, chain), more = growth_breaks(s, chain, grow);
        breaks.insert(breaks.end(), more.begin(), more.end());
        return breaks;
    });
    // Last, cut only where unexplained rows show a join: few pieces, whose
    // moves are all laid out whole.
    passes([&] {
        std::vector<int> breaks = row_join_breaks(s, chain);
        breaks.push_back(0);
        breaks.push_back(static_cast<int>(chain.size()));
        return breaks;
    });
}

void shift_ends(const Spectrum &s, Letters &chain, Explained &e, Grower &grow)
{
    const int n = static_cast<int>(chain.size());
    if (n < 2 * K || grow.spent())
        return;
    Letters best;
    Explained best_e = e;
    auto consider = [&](Letters c) {
        Explained ec = explained(s, c);
        if (ec.score > best_e.score) {
            best_e = ec;
            best = std::move(c);
        }
    };
    // Letters grown before the first K, the chain then cut as much at its
    // end; and the same the other way round.
    const Letters before = grow.left(part(chain, 0, K), K + MOST_SHIFT);
    const int put_before = static_cast<int>(before.size()) - K;
    for (int d = 1; d <= put_before; ++d) {
        Letters c = part(before, put_before - d, put_before);
        c.insert(c.end(), chain.begin(), chain.end() - d);
        consider(std::move(c));
    }
    const Letters after = grow.right(part(chain, n - K, n), K + MOST_SHIFT);
    const int put_after = static_cast<int>(after.size()) - K;
    for (int d = 1; d <= put_after; ++d) {
        Letters c = part(chain, d, n);
        c.insert(c.end(), after.begin() + K, after.begin() + K + d);
        consider(std::move(c));
    }
    if (!best.empty()) {
        chain = std::move(best);
        e = best_e;
    }
}

void mend_and_reorder(const Spectrum &s, Letters &chain, Explained &e, Grower &grow, int chain_length,
                      std::time_t seed_time)
{
    mend(s, chain, e, grow, chain_length, seed_time);
    for (int turn = 0; turn < TURNS; ++turn) {
        long long before = e.score;
        reorder(s, chain, e, grow, chain_length, seed_time);
        mend(s, chain, e, grow, chain_length, seed_time);
        if (e.score == before)
            break;
    }
    shift_ends(s, chain, e, grow);
}

}  // namespace tolerant
