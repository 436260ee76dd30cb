// The rows of a joined table as the tolerant rebuild reads them (distinct
// rows found by their letters, and the same reversed), and a chain's
// letters scored by the rows they explain; shared by its beam and its
// layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "letter_codes.h"
#include "oligo.h"
#include "random.h"
#include "tolerant.h"

namespace tolerant {

constexpr int HIT = 1;          // a stretch that is a row the way has left
constexpr int MISS_COST = 1;    // a stretch that is no row
constexpr int SPENT_COST = 4;   // a stretch whose row the way has used up

static_assert(TARGET_HIGH / 2 == ROW_WIDTH, "sixteen A or T make the longest row");

using letter_codes::code_temp;
using letter_codes::letter_code;
using letter_codes::row_key;

// Open-addressed map from a word's key to a row number.
class RowMap {
public:
    void reset(size_t expected)
    {
        size_t size = 64;
        while (size < 3 * expected)
            size *= 2;
        keys_.assign(size, 0);
        values_.assign(size, -1);
        mask_ = size - 1;
    }
    // The row of `key`, or -1.
    int find(std::uint64_t key) const
    {
        for (size_t s = home(key);; s = (s + 1) & mask_) {
            if (keys_[s] == key)
                return values_[s];
            if (keys_[s] == 0)
                return -1;
        }
    }
    // The slot of `key`'s row, made with -1 when new.
    int &at(std::uint64_t key)
    {
        size_t s = home(key);
        while (keys_[s] != 0 && keys_[s] != key)
            s = (s + 1) & mask_;
        keys_[s] = key;
        return values_[s];
    }

private:
    size_t home(std::uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask_; }
    std::vector<std::uint64_t> keys_;
    std::vector<int> values_;
    size_t mask_ = 0;
};

struct Row {
    std::uint32_t letters = 0;  // two bits a letter, the first highest
    int length = 0;
    int copies = 0;  // how often the table holds it

    int letter(int i) const { return static_cast<int>((letters >> (2 * (length - 1 - i))) & 3u); }
};

// The table's distinct rows in the order the table first holds them, found
// by their letters.
struct Spectrum {
    std::vector<Row> rows;
    RowMap row_of;
};

using Letters = std::vector<std::uint8_t>;

inline Letters row_letters(const Row &row)
{
    Letters letters;
    for (int i = 0; i < row.length; ++i)
        letters.push_back(static_cast<std::uint8_t>(row.letter(i)));
    return letters;
}

// The `k` letters at c[i..i+k), two bits each, the first highest.
inline std::uint64_t word_at(const Letters &c, size_t i, int k)
{
    std::uint64_t w = 0;
    for (size_t j = 0; j < static_cast<size_t>(k); ++j)
        w = (w << 2) | c[i + j];
    return w;
}

// The rows reversed, under the same numbers: growing left is growing right
// over them.
inline void reverse_rows(const Spectrum &s, Spectrum &reversed)
{
    reversed.rows.clear();
    reversed.row_of.reset(s.rows.size());
    for (const Row &row : s.rows) {
        std::uint32_t letters = 0;
        for (int i = row.length - 1; i >= 0; --i)
            letters = (letters << 2) | static_cast<std::uint32_t>(row.letter(i));
        reversed.row_of.at(row_key(letters, row.length)) = static_cast<int>(reversed.rows.size());
        reversed.rows.push_back({letters, row.length, row.copies});
    }
}

inline void read_spectrum(Spectrum &s, Spectrum &reversed, const OligoRow *joined, int rows)
{
    s.rows.clear();
    s.row_of.reset(static_cast<size_t>(std::max(rows, 0)));
    for (int r = 0; r < rows && r < JOINED_ROWS; ++r) {
        int length = oligo_length(joined[r]);
        if (length == 0)
            break;
        std::uint32_t letters = 0;
        bool letters_only = true;
        for (int i = 0; i < length; ++i) {
            int code = letter_code(joined[r][i]);
            letters_only = letters_only && code >= 0;
            letters = (letters << 2) | static_cast<std::uint32_t>(code & 3);
        }
        if (!letters_only)
            continue;
        int &index = s.row_of.at(row_key(letters, length));
        if (index == -1) {
            index = static_cast<int>(s.rows.size());
            s.rows.push_back({letters, length, 0});
        }
        ++s.rows[static_cast<size_t>(index)].copies;
    }
    reverse_rows(s, reversed);
}

// A chain's letters put one by one, with what they explain of the table:
// each stretch of 30 and 32 that a letter closes earns HIT when it is a row
// not used up yet (which it then uses), costs MISS_COST when it is no row
// and SPENT_COST when its row is used up. Letters can be taken back, with
// what they used.
class LaidPath {
public:
    explicit LaidPath(const Spectrum &s) : s_(s), unused_(s.rows.size())
    {
        for (size_t r = 0; r < s.rows.size(); ++r)
            unused_[r] = s.rows[r].copies;
    }
    void put(std::uint8_t code)
    {
        letters_.push_back(code);
        Undo u{{-1, -1}, 0, 0, 0, 0};
        std::uint64_t word = 0;
        int sum = 0;
        size_t end = letters_.size() - 1;
        for (size_t length = 1; length <= end + 1 && length <= ROW_WIDTH; ++length) {
            int c = letters_[end + 1 - length];
            word |= static_cast<std::uint64_t>(c) << (2 * (length - 1));
            sum += code_temp(c);
            if (sum == TARGET_LOW || sum == TARGET_HIGH) {
                ++u.stretches;
                int r = s_.row_of.find(row_key(word, static_cast<int>(length)));
                if (r >= 0 && unused_[static_cast<size_t>(r)] > 0) {
                    --unused_[static_cast<size_t>(r)];
                    u.rows[u.count++] = r;
                    u.score += HIT;
                } else if (r >= 0) {
                    u.score -= SPENT_COST;
                } else {
                    u.score -= MISS_COST;
                    ++u.misses;
                }
            }
            if (sum >= TARGET_HIGH)
                break;
        }
        score_ += u.score;
        stretches_ += u.stretches;
        misses_ += u.misses;
        undo_.push_back(u);
    }
    void take_back_to(size_t size)
    {
        while (letters_.size() > size) {
            const Undo &u = undo_.back();
            for (int i = 0; i < u.count; ++i)
                ++unused_[static_cast<size_t>(u.rows[i])];
            score_ -= u.score;
            stretches_ -= u.stretches;
            misses_ -= u.misses;
            undo_.pop_back();
            letters_.pop_back();
        }
    }
    const Letters &letters() const { return letters_; }
    long long score() const { return score_; }
    int stretches() const { return stretches_; }
    int misses() const { return misses_; }  // stretches that are no row at all
    int left(size_t row) const { return unused_[row]; }  // copies of the row not explained yet

private:
    struct Undo {
        int rows[2];
        int count;
        int score;
        int stretches, misses;
    };
    const Spectrum &s_;
    std::vector<int> unused_;
    Letters letters_;
    std::vector<Undo> undo_;
    long long score_ = 0;
    int stretches_ = 0, misses_ = 0;
};

// How well a whole chain explains the table.
struct Explained {
    long long score = 0;
    int stretches = 0;
    int misses = 0;  // stretches that are no row at all
};

inline Explained explained(const Spectrum &s, const Letters &chain)
{
    LaidPath path(s);
    for (std::uint8_t c : chain)
        path.put(c);
    return Explained{path.score(), path.stretches(), path.misses()};
}

// Whether `c` may follow the letters of `tail` (the last lowest, `known`
// of them real) with no row missing: every stretch of 30 and 32 it closes
// is a row, and it closes one.
inline bool fits(const Spectrum &s, std::uint32_t tail, int known, int c)
{
    std::uint64_t t = (static_cast<std::uint64_t>(tail) << 2) | static_cast<std::uint64_t>(c);
    bool any = false;
    int sum = 0;
    for (int length = 1; length <= std::min(known + 1, ROW_WIDTH); ++length) {
        sum += code_temp(static_cast<int>((t >> (2 * (length - 1))) & 3u));
        if (sum == TARGET_LOW || sum == TARGET_HIGH) {
            if (s.row_of.find(row_key(t & ((std::uint64_t{1} << (2 * length)) - 1), length)) < 0)
                return false;
            any = true;
        }
        if (sum >= TARGET_HIGH)
            break;
    }
    return any;
}

// How far `row` grows right with no row missing, up to `most` letters: each
// step the first letter that fits and after which another fits (a positive
// error may offer a second letter, which then leads nowhere).
inline int strict_run(const Spectrum &s, const Row &row, int most)
{
    std::uint32_t tail = row.letters;
    int known = row.length;
    for (int run = 0; run < most; ++run) {
        int next = -1;
        for (int c = 0; c < 4 && next < 0; ++c) {
            if (!fits(s, tail, known, c))
                continue;
            std::uint32_t after = (tail << 2) | static_cast<std::uint32_t>(c);
            for (int d = 0; d < 4 && next < 0; ++d)
                if (fits(s, after, std::min(known + 1, ROW_WIDTH), d))
                    next = c;
        }
        if (next < 0)
            return run;
        tail = (tail << 2) | static_cast<std::uint32_t>(next);
        known = std::min(known + 1, ROW_WIDTH);
    }
    return most;
}

// Random letters up to the length, the same for every candidate.
inline void fill(Letters &chain, int length, std::time_t seed_time)
{
    random_seed(static_cast<unsigned>(seed_time + TOLERANT_SEED_OFFSET));
    while (static_cast<int>(chain.size()) < length)
        chain.push_back(static_cast<std::uint8_t>(random_next() % 4));
}

}  // namespace tolerant
