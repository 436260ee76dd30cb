// Whether a chain's rows of 30 and 32 C determine it: hand-made chains with
// and without repeats, the bound, and every chain of a few small alphabets
// and lengths against a grouping of all of them by their rows.
#include "determined.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "library.h"
#include "random.h"
#include "table_kinds.h"
#include "oligo_fixtures.h"

namespace {

// Both libraries as the simulator cuts them, as one sorted list.
std::vector<std::string> sorted_library_rows(const std::string &chain)
{
    std::vector<std::string> rows = library_rows(chain);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Every stretch of exactly 30 or 32 C, straight from the definition.
std::string stretches(const std::string &chain)
{
    std::vector<std::string> found;
    for (std::size_t s = 0; s < chain.size(); ++s) {
        int sum = 0;
        for (std::size_t e = s; e < chain.size() && sum < TARGET_HIGH; ++e) {
            sum += nucleotide_temp(chain[e]);
            if (sum == TARGET_LOW || sum == TARGET_HIGH)
                found.push_back(chain.substr(s, e - s + 1));
        }
    }
    std::sort(found.begin(), found.end());
    std::string key;
    for (const std::string &f : found)
        key += f + ",";
    return key;
}

// What a `no` must show: another chain of the length with the same rows.
void expect_second_chain(const std::string &chain, const Determined &d)
{
    ASSERT_EQ(d.verdict, Determined::no) << chain;
    EXPECT_NE(d.second, chain);
    EXPECT_EQ(d.second.size(), chain.size());
    EXPECT_EQ(sorted_library_rows(d.second), sorted_library_rows(chain)) << chain << " / " << d.second;
}

// Segments of random letters joined: "R1" and "R2" are the repeats.
std::string joined(const std::vector<std::string> &parts)
{
    std::string s;
    for (const std::string &p : parts)
        s += p;
    return s;
}

struct HandMade {
    const char *what;
    std::string chain;
    Determined::Verdict verdict;
};

std::vector<HandMade> hand_made()
{
    std::string a = random_letters(11, 40), b = random_letters(12, 40), c = random_letters(13, 40),
                d = random_letters(14, 40), e = random_letters(15, 40);
    std::string r1 = random_letters(16, 20), r2 = random_letters(17, 20);
    return {
        {"two interleaved repeats longer than any row", joined({a, r1, b, r2, c, r1, d, r2, e}), Determined::no},
        {"three copies of one repeat", joined({a, r1, b, r1, c, r1, d}), Determined::no},
        {"a single repeat", joined({a, r1, b, r1, c}), Determined::yes},
        {"two repeats one after the other", joined({a, r1, b, r1, c, r2, d, r2, e}), Determined::yes},
        {"random letters without long repeats", random_letters(18, 300), Determined::yes},
        {"a single row", std::string(15, 'A'), Determined::yes},
        {"one letter a hundred times", std::string(100, 'G'), Determined::yes},
        {"too cool for a row", "ACGTACG", Determined::no},
        {"empty", "", Determined::yes},
    };
}

TEST(DetermineChain, HandMadeChains)
{
    for (const HandMade &h : hand_made()) {
        SCOPED_TRACE(h.what);
        Determined d = determine_chain(h.chain);
        if (h.verdict == Determined::no)
            expect_second_chain(h.chain, d);
        else
            EXPECT_EQ(d.verdict, Determined::yes);
        EXPECT_LE(d.letters, DETERMINED_BOUND);
    }
}

TEST(DetermineChain, ReachingTheBoundGivesUnknown)
{
    for (const HandMade &h : hand_made()) {
        if (h.chain.size() < 100)
            continue;
        SCOPED_TRACE(h.what);
        Determined d = determine_chain(h.chain, 50);
        EXPECT_EQ(d.verdict, Determined::unknown);
        EXPECT_TRUE(d.second.empty());
    }
}

TEST(DetermineChain, ForeignLettersGiveUnknown)
{
    EXPECT_EQ(determine_chain("ACGTNACGTACGTACGTACGT").verdict, Determined::unknown);
    EXPECT_EQ(determine_chain("acgtacgtacgtacgtacgt").verdict, Determined::unknown);
}

// Every chain of the alphabet and length, grouped by its stretches. Every
// letter of a chain with rows lies in one of them, so chains with the rows
// of these chains use only these letters: the grouping is complete.
void check_every_chain(const std::string &alphabet, int length)
{
    std::size_t k = alphabet.size(), total = 1;
    for (int i = 0; i < length; ++i)
        total *= k;
    std::vector<std::string> chains;
    std::unordered_map<std::string, int> group;
    for (std::size_t index = 0; index < total; ++index) {
        std::string chain;
        for (std::size_t rest = index, i = 0; i < static_cast<std::size_t>(length); ++i, rest /= k)
            chain += alphabet[rest % k];
        ++group[stretches(chain)];
        chains.push_back(chain);
    }
    int failures = 0;
    for (const std::string &chain : chains) {
        std::string rows = stretches(chain);
        bool unique = !rows.empty() && group[rows] == 1;
        Determined d = determine_chain(chain);
        bool right = unique ? d.verdict == Determined::yes
                            : d.verdict == Determined::no && d.second != chain && stretches(d.second) == rows;
        if (!right && ++failures <= 5)
            ADD_FAILURE() << chain << ": " << verdict_name(d.verdict) << " " << d.second << ", chains with its rows "
                          << group[rows];
    }
}

TEST(DetermineChain, AgreesWithEveryChainGroupedByItsRows)
{
    const struct {
        const char *alphabet;
        int shortest, longest;
    } cases[] = {
        {"ACGT", 1, 9},  // the start and the end of a chain: rows of 8 to 9 letters
        {"CG", 8, 16},   // rows of 32 only, eight letters each: repeats galore
        {"AT", 15, 18},  // rows of 15 and 16 letters
        {"AC", 8, 14},   // rows of both temperatures and many lengths
        {"GT", 8, 14},
    };
    for (const auto &c : cases)
        for (int length = c.shortest; length <= c.longest; ++length) {
            SCOPED_TRACE(std::string(c.alphabet) + " " + std::to_string(length));
            check_every_chain(c.alphabet, length);
        }
}

}  // namespace
