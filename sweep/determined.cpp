// The search for a second chain with a chain's rows of 30 and 32 C: the
// rows as a counted set, the first rows a chain may start with, and a
// depth-first spelling of chains that gives rows back as it backs up.
#include "determined.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "oligo.h"

namespace {

constexpr int LOW = TARGET_LOW;
constexpr int HIGH = TARGET_HIGH;
// A stretch of 32 C is at most sixteen A or T: every stretch fits a row, and
// a letter's stretches are found within the 16 letters that end at it.
static_assert(HIGH / 2 <= ROW_WIDTH, "a stretch of the high temperature fits a row");
static_assert(LOW % 2 == 0 && HIGH == LOW + 2, "no stretch steps over both temperatures");

constexpr char LETTERS[] = "ACGT";  // codes 0..3

int code_of(char c)
{
    switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
    }
}

int temp_of(unsigned char code)
{
    return code == 1 || code == 2 ? 4 : 2;
}

// A stretch's letters, two bits each with the last letter lowest, and its
// length from bit 32 on; never 0, which marks no stretch.
using Key = std::uint64_t;

Key key_of(const unsigned char *codes, int length)
{
    Key bits = 0;
    for (int d = 0; d < length; ++d)
        bits |= static_cast<Key>(codes[length - 1 - d]) << (2 * d);
    return bits | static_cast<Key>(length) << 32;
}

int key_length(Key key)
{
    return static_cast<int>(key >> 32);
}

std::vector<unsigned char> key_letters(Key key)
{
    int length = key_length(key);
    std::vector<unsigned char> codes(static_cast<std::size_t>(length));
    for (int d = 0; d < length; ++d)
        codes[static_cast<std::size_t>(length - 1 - d)] = static_cast<unsigned char>((key >> (2 * d)) & 3);
    return codes;
}

// The stretches of exactly 30 and of exactly 32 that end at a letter.
struct Closed {
    Key low = 0, high = 0;
};

Closed closed_at(const unsigned char *codes, int i)
{
    Closed closed;
    Key bits = 0;
    int sum = 0;
    for (int j = i, length = 1; j >= 0 && sum < HIGH; --j, ++length) {
        sum += temp_of(codes[j]);
        bits |= static_cast<Key>(codes[j]) << (2 * (length - 1));
        if (sum == LOW)
            closed.low = bits | static_cast<Key>(length) << 32;
        if (sum == HIGH)
            closed.high = bits | static_cast<Key>(length) << 32;
    }
    return closed;
}

// The stretches of exactly 30 and 32 that start at the first letter, found
// within the letters given (which must reach past 32 or end there).
Closed opened_at(const std::vector<unsigned char> &codes)
{
    Closed opened;
    int sum = 0;
    for (int length = 1; length <= static_cast<int>(codes.size()) && sum < HIGH; ++length) {
        sum += temp_of(codes[static_cast<std::size_t>(length - 1)]);
        if (sum == LOW)
            opened.low = key_of(codes.data(), length);
        if (sum == HIGH)
            opened.high = key_of(codes.data(), length);
    }
    return opened;
}

// The spectrum as a counted set, open addressing on the key.
class RowCounts {
public:
    struct Entry {
        Key key = 0;
        int left = 0;  // copies not yet used by the chain being spelt
        int end = 0;   // where one copy ends in the chain searched for
    };

    explicit RowCounts(int rows)
    {
        std::size_t size = 16;
        while (size < 2 * static_cast<std::size_t>(rows) + 16)
            size *= 2;
        slots_.resize(size);
    }
    Entry *find(Key key)
    {
        Entry &e = slot(key);
        return e.key == key ? &e : nullptr;
    }
    Entry &insert(Key key, int end)
    {
        Entry &e = slot(key);
        if (e.key == 0) {
            e.key = key;
            e.end = end;
            keys_.push_back(key);
        }
        return e;
    }
    const std::vector<Key> &keys() const { return keys_; }

private:
    Entry &slot(Key key)
    {
        std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
        while (slots_[at].key != 0 && slots_[at].key != key)
            at = (at + 1) & mask;
        return slots_[at];
    }
    std::vector<Entry> slots_;
    std::vector<Key> keys_;  // distinct rows, in order of their first end
};

// Whether a row can stand one letter or more into a chain: some letter
// before it opens only stretches that are rows.
bool has_left_neighbour(RowCounts &rows, Key key)
{
    std::vector<unsigned char> codes = key_letters(key);
    codes.insert(codes.begin(), 0);
    for (unsigned char c = 0; c < 4; ++c) {
        codes[0] = c;
        Closed opened = opened_at(codes);
        if ((opened.low == 0 || rows.find(opened.low)) && (opened.high == 0 || rows.find(opened.high)))
            return true;
    }
    return false;
}

// Whether a chain can start with the row: its sums meet no temperature of
// the spectrum before its end (a row of 32 that steps over 30).
bool can_open_chain(Key key)
{
    std::vector<unsigned char> codes = key_letters(key);
    int sum = 0;
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
        sum += temp_of(codes[i]);
        if (sum == LOW)
            return false;
    }
    return true;
}

class Search {
public:
    enum Outcome { exhausted, found, out_of_work };

    Search(const std::vector<unsigned char> &chain, long long bound)
        : chain_(chain), n_(static_cast<int>(chain.size())), rows_(2 * n_), bound_(bound),
          spelt_(chain.size()), frames_(chain.size())
    {
        for (int i = 0; i < n_; ++i) {
            Closed c = closed_at(chain_.data(), i);
            for (Key key : {c.low, c.high})
                if (key != 0)
                    ++rows_.insert(key, i).left;
            left_low_ += c.low != 0;
            left_high_ += c.high != 0;
        }
    }

    bool empty() const { return left_low_ + left_high_ == 0; }

    // The first rows to try, the chain's own last; its own start is
    // always among them.
    std::vector<Key> starts()
    {
        Key forced = 0;
        for (Key key : rows_.keys())
            if (!has_left_neighbour(rows_, key) && key_length(key) > key_length(forced))
                forced = key;
        if (forced != 0)
            return {forced};
        Closed own = opened_at(chain_);
        Key own_start = own.low != 0 ? own.low : own.high;
        std::vector<Key> starts;
        for (Key key : rows_.keys())
            if (key != own_start && can_open_chain(key))
                starts.push_back(key);
        starts.push_back(own_start);
        return starts;
    }

    // Spells every chain that starts with `start` and leaves the chain's
    // own way at most `limit` times (`foreign_start` counting as one).
    Outcome run(Key start, bool foreign_start, int limit)
    {
        prefix_ = key_letters(start);
        prefix_end_ = rows_.find(start)->end;
        limit_ = limit;
        start_discrepancies_ = foreign_start ? 1 : 0;
        if (start_discrepancies_ > limit_)
            return exhausted;
        int i = 0;
        enter(0);
        for (;;) {
            if (i == n_) {
                if (left_low_ == 0 && left_high_ == 0) {
                    if (spelt_ != chain_)
                        return found;
                    met_own_ = true;
                }
                give_back(--i);
                continue;
            }
            Frame &f = frames_[static_cast<std::size_t>(i)];
            if (f.next == f.count) {
                if (i == 0)
                    return exhausted;
                give_back(--i);
                continue;
            }
            if (++letters_ > bound_)
                return out_of_work;
            put(i, f.order[f.next++]);
            if (++i < n_)
                enter(i);
        }
    }

    std::string spelt() const
    {
        std::string s;
        for (unsigned char c : spelt_)
            s += LETTERS[c];
        return s;
    }
    long long letters() const { return letters_; }
    bool met_own() const { return met_own_; }

private:
    struct Frame {
        Closed rows[4];  // what each letter would close here
        unsigned char order[4] = {};
        int count = 0, next = 0;
        int preferred = -1;   // the chain's own next letter, when it fits
        int shadow = -1;      // where the letter put here stands in the chain
        int discrepancies = 0;
        Closed taken;
    };

    int shadow_before(int i) const
    {
        return i == 0 ? prefix_end_ - static_cast<int>(prefix_.size()) : frames_[static_cast<std::size_t>(i - 1)].shadow;
    }
    int discrepancies_before(int i) const
    {
        return i == 0 ? start_discrepancies_ : frames_[static_cast<std::size_t>(i - 1)].discrepancies;
    }

    bool fits(int i, unsigned char c, Closed &closed)
    {
        spelt_[static_cast<std::size_t>(i)] = c;
        closed = closed_at(spelt_.data(), i);
        for (Key key : {closed.low, closed.high})
            if (key != 0) {
                RowCounts::Entry *e = rows_.find(key);
                if (e == nullptr || e->left == 0)
                    return false;
            }
        int low = left_low_ - (closed.low != 0), high = left_high_ - (closed.high != 0);
        int letters_left = n_ - 1 - i;
        if (low > letters_left || high > letters_left)
            return false;
        // Past the first row every letter's sum reaches 32: it closes a row.
        return i < static_cast<int>(prefix_.size()) - 1 || low + high >= letters_left;
    }

    void enter(int i)
    {
        Frame &f = frames_[static_cast<std::size_t>(i)];
        f.count = f.next = 0;
        f.preferred = -1;
        if (i < static_cast<int>(prefix_.size())) {
            unsigned char c = prefix_[static_cast<std::size_t>(i)];
            if (fits(i, c, f.rows[c]))
                f.order[f.count++] = c;
            return;
        }
        int own = shadow_before(i) + 1;
        int own_letter = own < n_ ? chain_[static_cast<std::size_t>(own)] : -1;
        bool fit[4];
        for (unsigned char c = 0; c < 4; ++c)
            fit[c] = fits(i, c, f.rows[c]);
        // Leaving the chain's way counts only where its own letter fits.
        bool own_fits = own_letter >= 0 && fit[own_letter];
        bool may_leave = discrepancies_before(i) + (own_fits ? 1 : 0) <= limit_;
        for (unsigned char c = 0; c < 4; ++c)
            if (fit[c] && c != own_letter && may_leave)
                f.order[f.count++] = c;
        if (own_fits) {
            f.preferred = own_letter;
            f.order[f.count++] = static_cast<unsigned char>(own_letter);
        }
    }

    void put(int i, unsigned char c)
    {
        Frame &f = frames_[static_cast<std::size_t>(i)];
        spelt_[static_cast<std::size_t>(i)] = c;
        f.taken = f.rows[c];
        take(f.taken, -1);
        f.discrepancies = discrepancies_before(i) + (f.preferred >= 0 && c != f.preferred ? 1 : 0);
        int before = shadow_before(i);
        if (before + 1 < n_ && before + 1 >= 0 && chain_[static_cast<std::size_t>(before + 1)] == c)
            f.shadow = before + 1;
        else if (f.taken.high != 0 || f.taken.low != 0)
            f.shadow = rows_.find(f.taken.high != 0 ? f.taken.high : f.taken.low)->end;
        else
            f.shadow = before + 1;
    }

    void give_back(int i) { take(frames_[static_cast<std::size_t>(i)].taken, +1); }

    void take(const Closed &closed, int change)
    {
        if (closed.low != 0) {
            rows_.find(closed.low)->left += change;
            left_low_ += change;
        }
        if (closed.high != 0) {
            rows_.find(closed.high)->left += change;
            left_high_ += change;
        }
    }

    const std::vector<unsigned char> &chain_;
    int n_;
    RowCounts rows_;
    int left_low_ = 0, left_high_ = 0;
    long long bound_, letters_ = 0;
    bool met_own_ = false;
    std::vector<unsigned char> spelt_;
    std::vector<Frame> frames_;
    std::vector<unsigned char> prefix_;
    int prefix_end_ = 0;
    int limit_ = 0, start_discrepancies_ = 0;
};

// A chain without a single row: any letter swapped for the other of its
// temperature leaves every sum, so again no row.
std::string twin_without_rows(const std::string &chain)
{
    std::string twin = chain;
    const char *swap = "TGCA";
    twin[0] = swap[code_of(twin[0])];
    return twin;
}

}  // namespace

const char *verdict_name(Determined::Verdict verdict)
{
    switch (verdict) {
    case Determined::yes: return "yes";
    case Determined::no: return "no";
    default: return "unknown";
    }
}

namespace {

// The search from one end of the chain: a chain read backwards has the rows
// read backwards, so either end may be the one spelt from.
Determined search_from(Search &search, const std::vector<Key> &starts)
{
    Determined result;
    for (int limit : {1, 2, INT_MAX}) {
        for (std::size_t s = 0; s < starts.size(); ++s) {
            Search::Outcome outcome = search.run(starts[s], s + 1 < starts.size(), limit);
            result.letters = search.letters();
            if (outcome == Search::out_of_work)
                return result;
            if (outcome == Search::found) {
                result.verdict = Determined::no;
                result.second = search.spelt();
                return result;
            }
        }
    }
    // Exhausted: the chain itself must have been met on the way.
    result.verdict = search.met_own() ? Determined::yes : Determined::unknown;
    return result;
}

}  // namespace

Determined determine_chain(const std::string &chain, long long bound)
{
    std::vector<unsigned char> codes;
    for (char c : chain) {
        if (code_of(c) < 0)
            return Determined();
        codes.push_back(static_cast<unsigned char>(code_of(c)));
    }
    Search forward(codes, bound);
    if (forward.empty()) {
        Determined result;
        result.verdict = chain.empty() ? Determined::yes : Determined::no;
        if (!chain.empty())
            result.second = twin_without_rows(chain);
        return result;
    }
    // A start no other row can precede is the start of every chain with
    // these rows; without one at the left, every first row must be tried,
    // each spelling up to the chain's length, unless the right end has one.
    std::vector<Key> starts = forward.starts();
    if (starts.size() == 1)
        return search_from(forward, starts);
    std::vector<unsigned char> reversed(codes.rbegin(), codes.rend());
    Search backward(reversed, bound);
    std::vector<Key> ends = backward.starts();
    if (ends.size() >= starts.size())
        return search_from(forward, starts);
    Determined result = search_from(backward, ends);
    std::reverse(result.second.begin(), result.second.end());
    return result;
}
