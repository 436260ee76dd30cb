// The tolerant rebuild's mending of its best chain, on the two ways a beam
// goes wrong at a word the chain holds twice: the stretch between the
// copies left out, and the stretches after them swapped. A grower that
// reads the true chain stands in for the beam, so that what is tried is
// the splicing and the moves, from a table without errors.
#include "tolerant_mend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "oligo_fixtures.h"

namespace {

using tolerant::Letters;

constexpr std::time_t TIME = 1700000000;

Letters codes(const std::string &text)
{
    Letters c;
    for (char x : text)
        c.push_back(static_cast<std::uint8_t>(tolerant::letter_code(x) & 3));
    return c;
}

std::string text(const Letters &c)
{
    std::string t;
    for (std::uint8_t x : c)
        t += NUCLEOTIDES[x];
    return t;
}

// Grows as a beam that never goes wrong would: on from where the given
// letters' last (or first) 16 stand in the chain, or, when they do not, the
// most of them that do, at least 8 (a row put after other letters).
class ChainGrower : public tolerant::Grower {
public:
    explicit ChainGrower(const std::string &chain) : chain_(chain) {}
    Letters right(const Letters &prefix, int length) override
    {
        std::string p = text(prefix);
        size_t t = std::min<size_t>(16, p.size()), at = std::string::npos;
        for (; t >= 8 && (at = chain_.find(p.substr(p.size() - t))) == std::string::npos; --t) {
        }
        if (at == std::string::npos)
            return prefix;
        for (size_t i = at + t; i < chain_.size() && static_cast<int>(p.size()) < length; ++i)
            p += chain_[i];
        return codes(p);
    }
    Letters left(const Letters &suffix, int length) override
    {
        std::string s = text(suffix);
        size_t t = std::min<size_t>(16, s.size());
        size_t at = chain_.find(s.substr(0, t));
        if (t == 0 || at == std::string::npos)
            return suffix;
        while (at > 0 && static_cast<int>(s.size()) < length)
            s.insert(s.begin(), chain_[--at]);
        return codes(s);
    }
    bool spent() const override { return false; }

private:
    std::string chain_;
};

// X w Y w Z: three stretches of 150 random letters about two copies of a
// word of 10 letters, longer than most rows: only the few stretches that
// cross a copy whole tell which stretch follows it.
const std::string W = "ACGTTGCAAC";
const std::string X = random_letters(11, 150), Y = random_letters(12, 150), Z = random_letters(13, 150);
const std::string CHAIN = X + W + Y + W + Z;

struct MendCase {
    const char *name;
    std::string wrong;  // as a beam would read the chain
    bool reorder;       // mended by moving pieces, or by putting letters in
};

class Mending : public ::testing::TestWithParam<MendCase> {};

TEST_P(Mending, GivesTheChainBack)
{
    const MendCase &c = GetParam();
    std::vector<std::string> rows = library_rows(CHAIN);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    ASSERT_EQ(c.wrong.size(), CHAIN.size());
    Letters chain = codes(c.wrong);
    tolerant::Explained e = tolerant::explained(s, chain);
    const long long before = e.score;
    ChainGrower grow(CHAIN);
    if (c.reorder)
        tolerant::reorder(s, chain, e, grow, static_cast<int>(CHAIN.size()), TIME);
    else
        tolerant::mend(s, chain, e, grow, static_cast<int>(CHAIN.size()), TIME);
    EXPECT_EQ(text(chain), CHAIN);
    EXPECT_EQ(e.score, tolerant::explained(s, codes(CHAIN)).score);
    EXPECT_GE(e.score, before);
}

INSTANTIATE_TEST_SUITE_P(
    TolerantMend, Mending,
    ::testing::Values(
        // Y left out at the first copy of w, the end filled by chance.
        MendCase{"StretchLeftOut", X + W + Z + random_letters(14, static_cast<int>(Y.size() + W.size())), false},
        // Z read after the first copy, then Y where a chance join let it on.
        MendCase{"StretchesSwapped", X + W + Z + Y + W, true},
        MendCase{"RightChainStaysByLetters", CHAIN, false},
        MendCase{"RightChainStaysByMoves", CHAIN, true}),
    [](const ::testing::TestParamInfo<MendCase> &info) { return std::string(info.param.name); });

// A chance join through a word of 7 letters, shorter than any row: the
// chain X w Y w Z read as X w Z Y w. Only the few stretches that hold the
// first copy whole, with the letter before it and the one after, tell
// that Z does not follow it; none of them is a row, so it is cut there, and
// nowhere at the word's copies when the chain is read right. The letters
// beside the copies differ (A w C and G w T), so that the repeat is just 7
// letters long.
TEST(TolerantMend, ChanceJoinThroughAShortWordIsCut)
{
    const std::string w = "GCTTACG";
    const std::string x = random_letters(21, 149) + "A", y = "C" + random_letters(22, 148) + "G",
                      z = "T" + random_letters(23, 149);
    const std::string chain = x + w + y + w + z;
    std::vector<std::string> rows = library_rows(chain);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    auto cut_after = [&](const std::string &read, size_t at) {
        std::vector<int> cuts = tolerant::repeat_breaks(s, codes(read));
        return std::find(cuts.begin(), cuts.end(), static_cast<int>(at)) != cuts.end();
    };
    const size_t first = x.size() + w.size(), second = first + y.size() + w.size();
    EXPECT_TRUE(cut_after(x + w + z + y + w, first));
    EXPECT_FALSE(cut_after(chain, first));
    EXPECT_FALSE(cut_after(chain, second));
}

// A word of 6 letters held twice, too short to cut at: the chain A w B C w D
// read as C w B A w D, each copy of w going on with the other's way and the
// read beginning inside the chain. The rows left over that cross the right
// joins, A w to B and C w to D, show where to cut: after each copy of w in
// the read, where the repeats' cuts are not.
TEST(TolerantMend, RowsLeftOverShowJoinsAtAShortWord)
{
    const std::string w = "GCGGGC";
    const std::string a = random_letters(31, 149) + "A", b = "T" + random_letters(32, 99),
                      c = random_letters(33, 99) + "T", d = "A" + random_letters(34, 149);
    const std::string chain = a + w + b + c + w + d;
    std::vector<std::string> rows = library_rows(chain);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    const std::string read = c + w + b + a + w + d;
    const int after_first = static_cast<int>(c.size() + w.size()),
              after_second = static_cast<int>(read.size() - d.size());
    auto has = [](const std::vector<int> &cuts, int at) { return std::find(cuts.begin(), cuts.end(), at) != cuts.end(); };
    std::vector<int> repeats = tolerant::repeat_breaks(s, codes(read));
    ASSERT_FALSE(has(repeats, after_first));
    ASSERT_FALSE(has(repeats, after_second));
    std::vector<int> joins = tolerant::row_join_breaks(s, codes(read));
    EXPECT_TRUE(has(joins, after_first));
    EXPECT_TRUE(has(joins, after_second));
    EXPECT_TRUE(tolerant::row_join_breaks(s, codes(chain)).empty());
}

// Grows nothing, as a beam that has left the chain: only the letters of the
// pieces themselves can join them.
class StuckGrower : public tolerant::Grower {
public:
    Letters right(const Letters &prefix, int) override { return prefix; }
    Letters left(const Letters &suffix, int) override { return suffix; }
    bool spent() const override { return false; }
};

// The chain read round from its middle, as a growth from a seed there to
// the chain's end and a piece from its first letters to the seed make it:
// B + A for A + B, the pieces overlapping by a letter (the seed's first, in
// both) and the chain's last letter lost. Cut where they meet and moved
// back, the letter they share is put once: with no beam to put the join
// again, only so does the read explain every row but an end letter's.
TEST(TolerantMend, OverlappingPiecesAreJoinedOnce)
{
    const std::string chain = random_letters(41, 400);
    const size_t seed = 230;
    std::vector<std::string> rows = library_rows(chain);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    const std::string read = chain.substr(seed, chain.size() - 1 - seed) + chain.substr(0, seed + 1);
    ASSERT_EQ(read.size(), chain.size());
    Letters letters = codes(read);
    tolerant::Explained e = tolerant::explained(s, letters);
    StuckGrower grow;
    tolerant::reorder(s, letters, e, grow, static_cast<int>(chain.size()), TIME);
    // Either end letter may be the one lost: the rows of each are as many.
    EXPECT_NE(text(letters).find(chain.substr(1, chain.size() - 2)), std::string::npos) << text(letters);
}

// x w y w z read as x w z: the way on after the first copy of w taken from
// the second, so the read runs out of the chain 157 letters short. w is a
// word of 7 letters too cool to hold a row, so that every row the read
// leaves unexplained lies across the first copy or in y. Pieces grown from
// them follow the read and hold y; moved, they give the chain back.
TEST(TolerantMend, PiecesFollowAChainThatStopsShort)
{
    const std::string w = "ATTAGCA";
    const std::string x = random_letters(51, 150), y = random_letters(52, 150), z = random_letters(53, 150);
    const std::string chain = x + w + y + w + z;
    std::vector<std::string> rows = library_rows(chain);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    const int length = static_cast<int>(chain.size());
    ChainGrower grow(chain);
    const Letters short_read = codes(x + w + z);
    Letters read = short_read;
    tolerant::add_pieces(s, read, length, grow, false);
    ASSERT_EQ(static_cast<int>(read.size()), length);
    EXPECT_TRUE(std::equal(short_read.begin(), short_read.end(), read.begin()));
    EXPECT_NE(text(read).find(w + y.substr(0, 140)), std::string::npos) << text(read);
    tolerant::Explained e = tolerant::explained(s, read);
    tolerant::reorder(s, read, e, grow, length, TIME);
    EXPECT_EQ(text(read), chain);

    Letters whole = codes(chain);  // nothing left out, nothing added
    tolerant::add_pieces(s, whole, length, grow, false);
    EXPECT_EQ(text(whole), chain);
}

// The same short read, with a positive error first in the table: a wrong
// letter before 8 or more of y's. The beam grows on from
// such a row into the chain (a grower reading the chain does too, from its
// last 8 letters), so a piece from it holds a letter of no chain. Its
// stretches that end past it begin at that letter and are no rows, so it
// does not run on, and the pieces from rows that do leave it out.
TEST(TolerantMend, PiecesFromRowsThatRunOnLeaveAnErrorOut)
{
    const std::string w = "ATTAGCA";
    const std::string x = random_letters(51, 150), y = random_letters(52, 150), z = random_letters(53, 150);
    const std::string chain = x + w + y + w + z;
    std::vector<std::string> rows = library_rows(chain);
    // The first error of that kind from y's letters 20 on, of 30 C and
    // followed in y by A or T: the stretches of 30 C after it would take
    // 26 C of y's letters and a G or C, which is none, and that of 32 C
    // takes the wrong letter.
    auto temp = [](const std::string &r) {
        int t = 0;
        for (char c : r)
            t += tolerant::code_temp(tolerant::letter_code(c) & 3);
        return t;
    };
    std::string error;
    for (size_t at = 20; at + 12 < y.size() && error.empty(); ++at)
        for (size_t n = 8; n <= 11 && error.empty(); ++n) {
            std::string r = (y[at - 1] == 'G' ? "C" : "G") + y.substr(at, n);
            if (temp(r) == 30 && (y[at + n] == 'A' || y[at + n] == 'T') && chain.find(r) == std::string::npos)
                error = r;
        }
    ASSERT_FALSE(error.empty());
    rows.insert(rows.begin(), error);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    ASSERT_EQ(tolerant::strict_run(s, s.rows[0], 1), 0);
    const int length = static_cast<int>(chain.size());
    ChainGrower grow(chain);
    for (bool running_on : {false, true}) {
        Letters read = codes(x + w + z);
        tolerant::add_pieces(s, read, length, grow, running_on);
        EXPECT_EQ(text(read).find(error) != std::string::npos, !running_on) << running_on << " " << text(read);
        if (running_on) {
            EXPECT_NE(text(read).find(w + y.substr(0, 140)), std::string::npos) << text(read);
        }
    }
}

// A read that begins a few letters into the chain, as a beam that found
// none of the rows of the chain's first letters starts, and runs past the
// chain's end by as many; and the other way round. Moved along at its
// ends, it gives the chain back; the chain itself stays.
TEST(TolerantMend, ShiftedEndsAreMovedBack)
{
    const std::string chain = random_letters(61, 300);
    std::vector<std::string> rows = library_rows(chain);
    std::unique_ptr<OligoRow[]> table = make_table(rows);
    tolerant::Spectrum s, back;
    tolerant::read_spectrum(s, back, table.get(), static_cast<int>(rows.size()));
    ChainGrower grow(chain);
    const std::string cases[] = {
        chain.substr(3) + "GTA",           // in by 3
        "CA" + chain.substr(0, 298),       // out by 2
        chain,
    };
    for (const std::string &read : cases) {
        Letters letters = codes(read);
        tolerant::Explained e = tolerant::explained(s, letters);
        tolerant::shift_ends(s, letters, e, grow);
        EXPECT_EQ(text(letters), chain) << read.substr(0, 20);
        EXPECT_EQ(e.score, tolerant::explained(s, codes(chain)).score);
    }
}

}  // namespace
