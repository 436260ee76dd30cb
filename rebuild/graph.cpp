// Rebuild of a chain as a path through the graph of its table's rows, grown
// letter by letter from the chain's first row; see graph.h for the method.
#include "graph.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "letter_codes.h"
#include "methods.h"
#include "random.h"
#include "thread_scratch.h"

namespace {

constexpr int LOW_STRETCH = TARGET_LOW;    // a 30 C row is a stretch of exactly 30
constexpr int HIGH_STRETCH = TARGET_HIGH;  // a 32 C row is a stretch of exactly 32
// A stretch of 32 has at most 16 letters (each adds at least 2), so no row
// reaches further from a letter than this, and a wrong letter beside the
// chain's dies within this many letters or not at all.
constexpr int LOOK_AHEAD = ROW_WIDTH;
constexpr int LOOK_NODES = 4096;       // letters one look ahead may try
// Letters all the look aheads of one rebuild may try, per row of the table
// (at least LOOK_FLOOR). A path spells each row a few times at most, and
// the tables of real DNA windows without errors, whose repeats make the
// most forks, use up to 72 000 a row (200-letter windows); random chains
// far less. A table of a few rows asked for a long chain (two rows of A,
// 4245 letters, found by the rebuild fuzz target) offers two letters at
// nearly every letter of every path the fork search tries, and took 49
// million letters of look ahead; tables with many rows missing up to 200
// million.
constexpr long long LOOK_NODES_PER_ROW = 256 * 1024;
constexpr long long LOOK_FLOOR = 1 << 20;
constexpr int REPAIR_PER_LETTER = 16;  // letters regrown after other ways out of repeats, per chain letter
// Beyond this many forks the repeats interleave so much that taking one of
// them the other way no longer brings the path to the chain's length
// (measured on random chains of 5000 letters, with 40 to 70 forks).
constexpr size_t MOST_FORKS_RETAKEN = 16;
// The search over every way out of every fork, tried when the forks one at a
// time did not give a path that spells the whole table: in letters put, per
// chain letter, and only below this many forks (determined chains of 2000
// letters have up to about a dozen; 5000-letter chains 40 to 70, where no
// search would end). Chains of up to 2000 letters, the longest a table was
// seen to determine, get a wider search: a determined 500-letter window of
// real DNA needed more than 12 forks and 128 letters a letter.
constexpr long SEARCH_PER_LETTER = 64;
constexpr size_t MOST_FORKS_SEARCHED = 12;
constexpr int LONGEST_WIDELY_SEARCHED = 2000;
constexpr long WIDE_SEARCH_PER_LETTER = 256;
constexpr size_t MOST_FORKS_WIDELY_SEARCHED = 16;
// Chains of up to this many letters whose path falls short of the length
// are grown again from letters of it (see start_within). Chains no table
// fixes often fall short, the more often the longer they are: up to 500
// letters it cost kaptive windows of 500 letters 44 % more time (23 % with
// at most 128 letters tried), for 2 determined rows mended in 3062; grown
// again from every letter up to 2000 letters, it tripled the time of a
// random sweep for one determined row more in 55 443.
constexpr int LONGEST_STARTED_WITHIN = 200;
// Rows that may start the chain inside a repeat, tried when no other start
// spells the table (a determined window of real DNA began in an 80-letter
// repeat, and had one such row).
constexpr size_t MOST_REPEAT_STARTS = 4;
static_assert(WIDE_SEARCH_PER_LETTER >= SEARCH_PER_LETTER && MOST_FORKS_WIDELY_SEARCHED >= MOST_FORKS_SEARCHED,
              "the wider search is no narrower");
// A letter the counts ruled out counts as another way for the contigs when
// it lives this many letters: an error's letter seldom lives two.
constexpr int LIVES_LETTERS = 4;
static_assert(HIGH_STRETCH / 2 == LOOK_AHEAD, "sixteen A or T make the longest row");

using letter_codes::code_temp;
using letter_codes::letter_code;
using letter_codes::row_key;

// The vertices: each distinct row with the number of times the table holds
// it and the first row that holds it, numbered in table order, found by key
// in an open-addressed table (the search asks for keys many times a letter).
// A slot holds the key above the vertex, in one word, 0 when free, so that
// the slots of a full joined table stay within a core's cache.
constexpr int VERTEX_BITS = 15;
static_assert(JOINED_ROWS <= (1 << VERTEX_BITS), "every row's vertex fits its slot");
static_assert(JOINED_ROWS <= 0xFFFF, "a row's copies fit a path's spare count");
static_assert(2 * ROW_WIDTH + 5 + VERTEX_BITS <= 64, "a key and a vertex fit one slot");

struct Spectrum {
    std::vector<std::uint64_t> slots;
    std::uint64_t mask = 0;  // slots - 1
    std::vector<int> copies;
    std::vector<int> row;
    std::vector<unsigned char> length;  // of each vertex's row, close at hand for the contigs
    // How unlikely each vertex's row is as a positive error, in bits. An
    // error is drawn a letter at a time until it has the temperature, an A
    // or T forced last where a C or G would overshoot: a row of n letters is
    // drawn with probability 4^-n, twice that when it ends in an A or T.
    std::vector<unsigned char> draw_bits;

    // A sieve of one bit per hash of every row's key. Most stretches the
    // search asks for are no row, and the sieve, a sixteenth of the slots'
    // size, says so without a visit to the slots, which lie too far from the
    // core to be met often. A set bit may be another key's; the slots then
    // tell.
    std::vector<std::uint64_t> rows;
    int slot_shift = 63, sieve_shift = 63;  // 64 less the bits of a slot's, a sieve bit's number; set on reading

    // Where a key's search starts. Fibonacci hashing spreads the keys' low
    // bits, all length, over the table; the top bits of the product are the
    // ones every bit of the key reaches.
    static std::uint64_t hash(std::uint64_t key)
    {
        return key * 0x9E3779B97F4A7C15ULL;
    }

    size_t home(std::uint64_t key) const
    {
        return static_cast<size_t>(hash(key) >> slot_shift);
    }

    // The slot of a key, or the free slot where it would go.
    size_t slot(std::uint64_t key) const
    {
        size_t s = home(key);
        while (slots[s] != 0 && (slots[s] >> VERTEX_BITS) != key)
            s = (s + 1) & mask;
        return s;
    }

    // Brings a key's first slot towards the core, ahead of its search.
    void fetch(std::uint64_t key) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&slots[home(key)]);
#else
        (void)key;
#endif
    }

    bool may_hold(std::uint64_t key) const
    {
        return sifted(rows, sieve_bit(key));
    }

    int find(std::uint64_t key) const
    {
        if (!may_hold(key))
            return -1;
        std::uint64_t held = slots[slot(key)];
        return held != 0 ? static_cast<int>(held & ((1u << VERTEX_BITS) - 1)) : -1;
    }

    // The same product cut two bits finer than a home: keys of one bit are
    // keys of one home, so a lookup pays for one multiplication, and the
    // sieve's false hits stay those of a hash of its size.
    size_t sieve_bit(std::uint64_t key) const
    {
        return static_cast<size_t>(hash(key) >> sieve_shift);
    }

    static void sift_in(std::vector<std::uint64_t> &sieve, size_t bit)
    {
        sieve[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }

    static bool sifted(const std::vector<std::uint64_t> &sieve, size_t bit)
    {
        return (sieve[bit / 64] >> (bit % 64) & 1) != 0;
    }
};

#if defined(__SSE2__) && defined(__GNUC__)
// Sixteen bits, one a byte of a row in memory order, spread to the even bits
// of a word; plainly, bit i goes to bit 2i.
std::uint32_t spread(std::uint32_t x)
{
    x = (x | (x << 8)) & 0x00FF00FFu;
    x = (x | (x << 4)) & 0x0F0F0F0Fu;
    x = (x | (x << 2)) & 0x33333333u;
    return (x | (x << 1)) & 0x55555555u;
}

// The sixteen two-bit groups of a word in reverse order; plainly, group i
// (bits 2i and 2i + 1) goes to group 15 - i.
std::uint32_t reversed_pairs(std::uint32_t x)
{
    x = __builtin_bswap32(x);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    return ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
}
static_assert(NUCLEOTIDES[0] == 'A' && NUCLEOTIDES[1] == 'C' && NUCLEOTIDES[2] == 'G' && NUCLEOTIDES[3] == 'T',
              "codes 0 to 3 are A, C, G, T");
static_assert(ROW_WIDTH == 16, "a row is one 16-byte vector");
#endif

// Rows of another temperature, or with a character outside A, C, G, T, can
// lie in no chain's spectrum and are left out.
// A row's key, or 0 when it can be no chain's row.
std::uint64_t key_of(const char *row)
{
#if defined(__SSE2__) && defined(__GNUC__)
    // Every row of the table is read once a rebuild, and letter by letter
    // that was a fifth of it: here all sixteen bytes at once, as masks of
    // one bit a byte. Bits 2 and 1 of 'A' 'C' 'G' 'T' (0x41 0x43 0x47 0x54)
    // are 00 01 11 10: bit 2 is a code's high bit, bit 1 xor bit 2 its low
    // bit, and bit 1 alone marks C and G, the letters of 4 degrees.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    int length = __builtin_ctz(ends | (1u << ROW_WIDTH));  // plainly, oligo_length(row)
    unsigned held = (1u << length) - 1;
    __m128i ac = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('A')), _mm_cmpeq_epi8(v, _mm_set1_epi8('C')));
    __m128i gt = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('G')), _mm_cmpeq_epi8(v, _mm_set1_epi8('T')));
    __m128i known = _mm_or_si128(ac, gt);
    unsigned acgt = static_cast<unsigned>(_mm_movemask_epi8(known));
    // Shifting 16-bit lanes up moves each byte's bit k to its top, bit 7:
    // the low byte's own, and the high byte's, since the low byte's spill
    // stops below the high byte's top for shifts under 8.
    unsigned bit2 = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)));
    unsigned bit1 = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)));
    std::uint32_t codes = spread(bit1 ^ bit2) | (spread(bit2) << 1);  // byte i's code at bits 2i, 2i + 1
    std::uint64_t letters = std::uint64_t{reversed_pairs(codes)} >> (2 * (ROW_WIDTH - length));  // the row's own
    int temp = 2 * length + 2 * __builtin_popcount(bit1 & held);
    return (acgt & held) == held && (temp == LOW_STRETCH || temp == HIGH_STRETCH) ? row_key(letters, length) : 0;
#else
    int length = oligo_length(row);
    std::uint64_t letters = 0;
    int temp = 0, i = 0;
    for (int c; i < length && (c = letter_code(row[i])) >= 0; ++i) {
        letters = letters * 4 + static_cast<std::uint64_t>(c);
        temp += code_temp(c);
    }
    return i == length && (temp == LOW_STRETCH || temp == HIGH_STRETCH) ? row_key(letters, length) : 0;
#endif
}

// Reads the rows into `s`, whose buffers are kept from call to call, so that
// tables of one size are read with no allocation (and no page brought in
// fresh by the system).
void read_spectrum(Spectrum &s, const OligoRow *joined, int rows)
{
    s.copies.clear();
    s.row.clear();
    s.length.clear();
    s.draw_bits.clear();
    int n = 0;
    while (n < std::min(rows, JOINED_ROWS) && joined[n][0] != EMPTY_MARK)
        ++n;
    size_t slots = 16;  // so that the sieve has a word
    int bits = 4;
    // At most a third full: the search asks for keys many times a letter,
    // and on a full joined table a third full reads it faster than two
    // thirds, for the steps through taken slots it spares.
    for (; slots < 3 * static_cast<size_t>(n); ++bits)
        slots *= 2;
    s.slots.assign(slots, 0);
    s.mask = slots - 1;
    s.slot_shift = 64 - bits;
    // Four bits a slot, twelve or more a row, keep the sieve's false hits
    // near one in twelve.
    s.rows.assign(slots / 16, 0);
    s.sieve_shift = 64 - (bits + 2);
    // The slots are met in random order; fetching a few rows ahead hides the
    // wait for each. The keys of those rows wait in a ring.
    constexpr int AHEAD = 8;
    static_assert((AHEAD & (AHEAD - 1)) == 0, "r % AHEAD is r & (AHEAD - 1)");
    std::uint64_t ahead[AHEAD] = {};
    for (int r = 0; r < std::min(n, AHEAD); ++r)
        s.fetch(ahead[r] = key_of(joined[r]));
    for (int r = 0; r < n; ++r) {
        std::uint64_t key = ahead[r & (AHEAD - 1)];
        if (r + AHEAD < n)
            s.fetch(ahead[r & (AHEAD - 1)] = key_of(joined[r + AHEAD]));
        if (key == 0)
            continue;
        size_t at = s.slot(key);
        if (s.slots[at] == 0) {
            s.slots[at] = (key << VERTEX_BITS) | s.copies.size();
            s.copies.push_back(0);
            s.row.push_back(r);
            int letters = static_cast<int>(key & 31);
            s.length.push_back(static_cast<unsigned char>(letters));
            bool forced = code_temp(letter_code(joined[r][letters - 1])) == 2;  // an A or T
            s.draw_bits.push_back(static_cast<unsigned char>(2 * letters - (forced ? 1 : 0)));
            Spectrum::sift_in(s.rows, s.sieve_bit(key));
        }
        ++s.copies[static_cast<size_t>(s.slots[at] & ((1u << VERTEX_BITS) - 1))];
    }
}

enum Side { RIGHT, LEFT };

// The search's innermost step, which the compiler would otherwise call
// rather than inline once it tells why a letter does not fit.
#if defined(__GNUC__)
#define HOT_INLINE inline __attribute__((always_inline))
#else
#define HOT_INLINE inline
#endif

// A stretch ending at a letter reaches at most 15 letters before it.
constexpr int CONTEXT = LOOK_AHEAD - 1;

// A path being grown, in a buffer with room for its capacity on either side
// of where it starts, and the rows its letters have used, step by step so
// that the search can take letters back.
struct Path {
    struct Step {
        Side side;
        int rows;
        int row[2];
        bool spent = false;      // it did not fit only because a row it closes is used up
        bool unsettled = false;  // another letter might have gone there (see choose_letter)
        bool end_beside = false;  // one that ends (begins) the chain at once fitted beside it (see ends_beside)
        int at = 0;              // where in the buffer the letter went
    };

    const Spectrum *spectrum = nullptr;
    // Copies of each vertex's row the path has not used: one small count
    // for the search to look at, rather than the used and the held.
    std::vector<std::uint16_t> spare;
    int capacity = 0;
    std::vector<unsigned char> code;
    // By letter: 0, or where the letter's step was unsettled, the side it
    // was put on (RIGHT + 1 or LEFT + 1), which is where its contig starts
    // or ends; and END_BESIDE where a letter that ends the chain at once
    // (on the left, begins it) fitted beside it.
    std::vector<unsigned char> mark;
    static constexpr unsigned char END_BESIDE = 4;
    int begin = 0, end = 0;
    std::vector<Step> steps;
    // Rows are taken to be there however often the path used them: what
    // letters the table offers at all, for a look ahead that leaves the
    // spare counts as they are.
    bool lenient = false;
    // Grown from where the walk stopped, inside the chain: growing left it
    // may pass the chain's first letter (see choose_letter).
    bool from_inside = false;
    // The ways out of a fork go likeliest first, by the error model (see
    // likelier_first), rather than in A, C, G, T order (see Pass).
    bool forks_by_errors = false;

    // Empties the path for up to `letters` letters over the rows of `s`,
    // keeping its buffers.
    void reset(const Spectrum &s, int letters)
    {
        spectrum = &s;
        spare.assign(s.copies.begin(), s.copies.end());
        capacity = letters;
        code.assign(2 * static_cast<size_t>(letters) + 2, 0);
        mark.assign(code.size(), 0);
        begin = end = letters + 1;
        steps.clear();
        steps.reserve(static_cast<size_t>(letters) + LOOK_AHEAD);
    }

    int length() const { return end - begin; }
    int letter(int i) const { return code[static_cast<size_t>(begin + i)]; }

    // The letters beside one end, for every sum of 26, 28 or 30 that a run
    // of them from the end reaches: what a new letter of 4 or 2 degrees
    // makes a stretch of 30 or 32 with. A stretch a new letter closes has at
    // most 16 letters, so these runs have at most 15.
    struct Beside {
        std::uint64_t letters[3];
        int length[3];  // 0 where no run has that sum
    };

    Beside beside(Side side) const
    {
        return beside(code.data() + begin, length(), side);
    }

    // The same for the `count` codes from `c` on; one loop for each side, so
    // that neither asks at every letter which side it reads.
    static Beside beside(const unsigned char *c, int count, Side side)
    {
        return side == RIGHT ? beside<RIGHT>(c, count) : beside<LEFT>(c, count);
    }

    template <Side side>
    static Beside beside(const unsigned char *c, int count)
    {
        Beside b{{0, 0, 0}, {0, 0, 0}};
        std::uint64_t letters = 0;
        int sum = 0;
        int most = std::min(CONTEXT, count);
        // At the right end letters are read backwards and go in at the top
        // of the key, at the left end forwards, shifted in at the bottom.
        for (int k = 0; k < most && sum < LOW_STRETCH; ++k) {
            std::uint64_t x = side == RIGHT ? c[count - 1 - k] : c[k];
            letters = side == RIGHT ? letters | (x << (2 * k)) : letters * 4 + x;
            sum += code_temp(static_cast<int>(x));
            if (sum >= LOW_STRETCH - 4 && sum <= LOW_STRETCH) {
                b.letters[(sum - (LOW_STRETCH - 4)) / 2] = letters;
                b.length[(sum - (LOW_STRETCH - 4)) / 2] = k + 1;
            }
        }
        return b;
    }

    // The key of the stretch of `target` degrees a letter put at one end
    // would close, the letters beside that end being `b`: a stretch of 30
    // or 32 where a run of 30 or 28 (for A or T) or of 28 or 26 (for C or G)
    // lies beside the end; 0 where there is none. Every new letter closes
    // one or the other, once the path holds a row.
    static std::uint64_t closed_key(Side side, int letter, int target, const Beside &b)
    {
        int run = (target - code_temp(letter) - (LOW_STRETCH - 4)) / 2;  // of sum 26, 28 or 30
        int n = b.length[run];
        if (n == 0)
            return 0;
        std::uint64_t letters = side == RIGHT ? b.letters[run] * 4 + static_cast<std::uint64_t>(letter)
                                              : (static_cast<std::uint64_t>(letter) << (2 * n)) | b.letters[run];
        return row_key(letters, n + 1);
    }

    // The spare rows of the stretches a letter would close, into `step`;
    // false when one of them is not a spare row.
    HOT_INLINE bool closed_rows(Side side, int letter, const Beside &b, Step &step) const
    {
        for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
            std::uint64_t key = closed_key(side, letter, target, b);
            if (key == 0)
                continue;
            int v = spectrum->find(key);
            if (v < 0 || (!lenient && spare[static_cast<size_t>(v)] == 0)) {
                step.spent = v >= 0;
                return false;
            }
            if (!lenient)
                step.row[step.rows++] = v;
        }
        return true;
    }

    // Asks for the slots of every stretch any letter would close beside the
    // end before any is looked at: the search tries all four letters, and
    // their slots lie anywhere in the table, so fetching them together waits
    // for memory once rather than up to eight times.
    void fetch_closed(Side side, const Beside &b) const
    {
        for (int x = 0; x < 4; ++x)
            for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
                std::uint64_t key = closed_key(side, x, target, b);
                if (key != 0 && spectrum->may_hold(key))
                    spectrum->fetch(key);
            }
    }

    // Whether put(side, letter) would succeed, from what lies beside the
    // end: the same test without writing anything.
    HOT_INLINE bool fits(Side side, int letter, const Beside &b, Step &step) const
    {
        step = Step{side, 0, {-1, -1}};
        return length() < capacity && closed_rows(side, letter, b, step);
    }

    // Puts a letter at one end when every stretch of 30 or 32 it closes is a
    // spare row, and uses those rows; false, changing nothing, otherwise.
    HOT_INLINE bool put(Side side, int letter, const Beside &b)
    {
        Step step{side, 0, {-1, -1}};
        if (length() >= capacity || !closed_rows(side, letter, b, step))
            return false;
        put(letter, step);
        return true;
    }

    // Puts a letter whose rows `step` already holds, as fits found them:
    // the rows stay spare while the path is not changed in between.
    HOT_INLINE void put(int letter, Step step)
    {
        for (int r = 0; r < step.rows; ++r)
            --spare[static_cast<size_t>(step.row[r])];
        step.at = step.side == RIGHT ? end++ : --begin;
        code[static_cast<size_t>(step.at)] = static_cast<unsigned char>(letter);
        mark[static_cast<size_t>(step.at)] =
            static_cast<unsigned char>((step.unsettled ? step.side + 1 : 0) | (step.end_beside ? END_BESIDE : 0));
        steps.push_back(step);
    }

    bool put(Side side, int letter)
    {
        return length() < capacity && put(side, letter, beside(side));
    }

    void take_back()
    {
        const Step &step = steps.back();
        for (int r = 0; r < step.rows; ++r)
            ++spare[static_cast<size_t>(step.row[r])];
        if (step.side == RIGHT)
            --end;
        else
            ++begin;
        steps.pop_back();
    }

    void take_back_to(int letters)
    {
        while (length() > letters)
            take_back();
    }

    // Whether a step closes a row the table holds more than once.
    bool repeated(const Step &step) const
    {
        for (int r = 0; r < step.rows; ++r)
            if (spectrum->copies[static_cast<size_t>(step.row[r])] > 1)
                return true;
        return false;
    }

    // The letters from the `from`-th on, with their marks, to put back on
    // the right after a search took them back.
    struct Letters {
        std::vector<unsigned char> code, mark;
    };

    Letters letters_from(int from) const
    {
        auto first = static_cast<std::ptrdiff_t>(begin + from), last = static_cast<std::ptrdiff_t>(end);
        return {{code.begin() + first, code.begin() + last}, {mark.begin() + first, mark.begin() + last}};
    }

    void put_back(const Letters &letters)
    {
        for (size_t k = 0; k < letters.code.size(); ++k)
            if (put(RIGHT, letters.code[k]))
                mark[static_cast<size_t>(end - 1)] = letters.mark[k];
    }

    std::string text() const
    {
        std::string s;
        for (int i = 0; i < length(); ++i)
            s += NUCLEOTIDES[letter(i)];
        return s;
    }
};

// Whether a letter may go on one side of a row's `n` letters `codes` with
// nothing else around them: some letter closes only stretches that are rows.
// False only when none can, whatever a path has used, so a row that cannot
// is passed over without planting it letter by letter.
bool may_grow(const Spectrum &spectrum, const unsigned char *codes, int n, Side side)
{
    Path::Beside b = Path::beside(codes, n, side);
    for (int x = 0; x < 4; ++x) {
        bool rows = true;
        for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
            std::uint64_t key = Path::closed_key(side, x, target, b);
            rows = rows && (key == 0 || spectrum.find(key) >= 0);
        }
        if (rows)
            return true;
    }
    return false;
}

// A vertex's row as codes; returns its letters.
int row_codes(const Spectrum &spectrum, const OligoRow *joined, int vertex, unsigned char codes[ROW_WIDTH])
{
    const char *row = joined[spectrum.row[static_cast<size_t>(vertex)]];
    int n = oligo_length(row);
    for (int i = 0; i < n; ++i)
        codes[i] = static_cast<unsigned char>(letter_code(row[i]));
    return n;
}

// The same for a vertex's row.
bool may_grow(const Spectrum &spectrum, const OligoRow *joined, int vertex, Side side)
{
    unsigned char codes[ROW_WIDTH] = {};
    int n = row_codes(spectrum, joined, vertex, codes);
    return may_grow(spectrum, codes, n, side);
}

// How many letters (up to `limit`) the path can still grow on one side,
// depth first; a look that runs out of nodes counts as reaching the limit.
int reach(Path &path, Side side, int limit, int &nodes)
{
    int best = 0;
    Path::Beside beside = path.beside(side);
    path.fetch_closed(side, beside);
    for (int x = 0; x < 4 && best < limit; ++x) {
        if (--nodes < 0)
            return limit;
        if (path.put(side, x, beside)) {
            best = std::max(best, 1 + reach(path, side, limit - 1, nodes));
            path.take_back();
        }
    }
    return best;
}

// What the rebuild's look aheads may still try; past it every look ahead
// reaches its limit at once, as one that runs out of nodes does.
thread_local long long look_nodes_left = 0;

int reach(Path &path, Side side, int limit)
{
    if (look_nodes_left <= 0)
        return limit;
    int nodes = LOOK_NODES;
    int r = reach(path, side, limit, nodes);
    look_nodes_left -= LOOK_NODES - std::max(nodes, 0);
    return r;
}

// A repeat where the path took one way of several: where it was and the
// ways it did not take.
struct Fork {
    int at;
    int others;
    int other[3];
};

// The letters of the longest row ending at the path's end on one side: its
// stretch of 32 there, else of 30; 0 when it holds neither.
int last_row_letters(const Path &path, Side side)
{
    int sum = 0, letters = 0;
    for (int k = 0; k < std::min(LOOK_AHEAD, path.length()) && sum < HIGH_STRETCH; ++k) {
        sum += code_temp(path.letter(side == RIGHT ? path.length() - 1 - k : k));
        if (sum == LOW_STRETCH || sum == HIGH_STRETCH)
            letters = k + 1;
    }
    return letters;
}

// Whether no letter fits after the path's last row on one side even with
// nothing else around it, as after a chain's last (or before its first).
bool at_chain_end(const Path &path, Side side)
{
    int n = last_row_letters(path, side);
    const unsigned char *row = path.code.data() + path.begin + (side == RIGHT ? path.length() - n : 0);
    return n > 0 && !may_grow(*path.spectrum, row, n, side);
}

// Whether the way on from the path's end, `depth` letters past a letter
// another_way_lives tries and at most `limit` more, can stop at a row after
// which no letter fits even with nothing else around it: where a chain with
// these rows ends. A way that dies because its stretches reach back into
// letters of another copy of a short repeat stops at rows that grow on their
// own, and the path settled it; a way that runs to an end of the chain, whose
// letters the path may be about to leave for a copy of the chain's last (or
// first) letters elsewhere, did not settle it. An error's letter seldom lives
// two letters, so a way must have one more letter past the one tried.
bool way_to_chain_end(Path &path, Side side, int limit, int depth)
{
    Path::Beside beside = path.beside(side);
    bool fitted = false;
    for (int x = 0; x < 4 && limit > 0; ++x) {
        if (!path.put(side, x, beside))
            continue;
        fitted = true;
        bool end = way_to_chain_end(path, side, limit - 1, depth + 1);
        path.take_back();
        if (end)
            return true;
    }
    return !fitted && depth > 0 && limit > 0 && at_chain_end(path, side);
}

// Whether a letter other than `chosen` could go on one side and live 4
// letters (or to the capacity), or run to an end of the chain, when every row
// is taken to be there however often the path used it. A repeat's second
// copy, whose way on the path has used up, offers such a letter, or hides it
// in the look ahead; the table then settles the letter only through the
// counts, which a wrong way taken before has upset. A letter of `used` (by
// code, one bit each: its rows are used up) that ends the chain at once
// counts too: it is the chain's own first (or last) letter, which the path
// took at its start and now comes back to out of a repeat's other copy; an
// error's letter, which it resembles, is seldom used.
bool another_way_lives(Path &path, Side side, const Path::Beside &beside, int chosen, int limit, unsigned used)
{
    path.lenient = true;
    bool lives = false;
    for (int x = 0; x < 4 && !lives; ++x) {
        Path::Step step;
        if (x == chosen || !path.fits(side, x, beside, step))
            continue;
        path.put(x, step);
        int letters = std::min(limit, LIVES_LETTERS);
        lives = reach(path, side, letters) >= letters || way_to_chain_end(path, side, letters, 0) ||
                ((used >> x & 1) != 0 && at_chain_end(path, side));
        path.take_back();
    }
    path.lenient = false;
    return lives;
}

// How unlikely the rows a letter's step closes are as positive errors, in
// bits (see Spectrum::draw_bits).
int error_bits(const Path &path, const Path::Step &step)
{
    int bits = 0;
    for (int r = 0; r < step.rows; ++r)
        bits += path.spectrum->draw_bits[static_cast<size_t>(step.row[r])];
    return bits;
}

// Orders tied letters by the rows each closes, most first, and of as many
// by how unlikely those rows are as errors, the least likely first; of as
// likely, the first in A, C, G, T order, as they came. The chain's letter
// closes a row of 30 and one of 32 where it can, an error's letter often
// only the error's row; and where one letter's rows are the chain's and the
// other's an error, the likelier choice leaves over the rows likelier to be
// an error.
void likelier_first(const Path &path, int tied[4], int ties, const Path::Step step[4])
{
    int bits[4] = {0, 0, 0, 0};
    for (int i = 0; i < ties; ++i)
        bits[tied[i]] = error_bits(path, step[tied[i]]);
    std::stable_sort(tied, tied + ties, [step, &bits](int a, int b) {
        return step[a].rows != step[b].rows ? step[a].rows > step[b].rows : bits[a] > bits[b];
    });
}

// Whether each of the tied letters ends every chain there: no row of the
// table would let another fit after it. Of such letters the likelier goes
// first (see likelier_first). Letters that end only the path, whose rows
// on are used up, keep A, C, G, T order.
bool all_end_the_chain(Path &path, Side side, const int tied[4], int ties, const Path::Step step[4])
{
    bool ends = true;
    for (int i = 0; i < ties && ends; ++i) {
        path.put(tied[i], step[tied[i]]);
        ends = at_chain_end(path, side);
        path.take_back();
    }
    return ends;
}

// Whether one of the `count` letters `fits` other than `chosen` ends the
// chain at once on `side`: on the right the chain's own last letter, say,
// where the path runs on into another copy of the chain's last few letters
// (or an error's letter, which an error running out of the chain offers);
// which of them it is, only the letters after `chosen` tell (see
// other_way_beside). On the left the chain's own first letter, likewise.
bool ends_beside(Path &path, Side side, const int fits[4], int count, int chosen, const Path::Step step[4])
{
    bool ends = false;
    for (int i = 0; i < count && !ends; ++i) {
        if (fits[i] == chosen)
            continue;
        path.put(fits[i], step[fits[i]]);
        ends = at_chain_end(path, side);
        path.take_back();
    }
    return ends;
}

// The next letter on one side, or -1 when none fits. An error, or a repeat
// too short to hide the letters before it, offers a second letter that dies
// within 16 letters. Letters that both live on mark a repeat the rows cannot
// see across: the first in A, C, G, T order is taken, and the others are
// noted as a fork for the path to come back to. The letter's step is
// unsettled at a fork, and where a letter the rows' counts ruled out would
// have lived on: a contig ends there.
// The rows of each letter that fits go into `step`, by letter.
int choose_letter(Path &path, Side side, const Path::Beside &beside, std::vector<Fork> *forks, Path::Step step[4])
{
    int fits[4], count = 0;
    unsigned used = 0;  // the letters that did not fit only because a row is used up
    for (int x = 0; x < 4; ++x) {
        if (path.fits(side, x, beside, step[x]))
            fits[count++] = x;
        else if (step[x].spent)
            used |= 1u << x;
    }
    if (count == 0)
        return -1;
    int limit = std::min(LOOK_AHEAD, path.capacity - path.length() - 1);
    int tied[4] = {fits[0]}, ties = 1, deepest = -1;
    for (int i = 0; i < count && count > 1; ++i) {
        path.put(fits[i], step[fits[i]]);
        int depth = reach(path, side, limit);
        path.take_back();
        if (depth > deepest) {
            deepest = depth;
            ties = 0;
        }
        if (depth == deepest)
            tied[ties++] = fits[i];
    }
    if (ties > 1 && (deepest == 0 ? all_end_the_chain(path, side, tied, ties, step) : path.forks_by_errors))
        likelier_first(path, tied, ties, step);
    if (ties > 1 && forks != nullptr) {
        Fork fork{path.length(), ties - 1, {-1, -1, -1}};
        std::copy(tied + 1, tied + ties, fork.other);
        forks->push_back(fork);
    }
    step[tied[0]].unsettled =
        ties > 1 || ((used != 0 || count > ties) && another_way_lives(path, side, beside, tied[0], limit, used));
    step[tied[0]].end_beside = count > 1 && ends_beside(path, side, fits, count, tied[0], step);
    // A path from where the walk stopped, growing left, may come to the
    // chain's first letters out of another copy of them and go on into that
    // copy's letters before them, past the chain's own first letter, which
    // begins the chain at once: a contig ends there. (Everywhere, such
    // letters are most often an error's, and cutting at them cost 5 % of
    // NG50 at 5000 letters and 50 % errors.)
    if (side == LEFT && path.from_inside && count > 1 && ends_beside(path, LEFT, fits, count, tied[0], step))
        step[tied[0]].unsettled = true;
    return tied[0];
}

// Puts the next letter on one side, chosen as above; returns it, or -1 when
// none fits.
int put_next(Path &path, Side side, std::vector<Fork> *forks = nullptr)
{
    Path::Beside beside = path.beside(side);
    path.fetch_closed(side, beside);
    Path::Step step[4];
    int x = choose_letter(path, side, beside, forks, step);
    if (x < 0)
        return x;
    // Out of a stretch that the chain holds twice (its rows have two copies),
    // past the end of one copy the chain may itself end or begin, where no
    // other letter is there to be seen: the way out is not settled either.
    const Path::Step *before = path.steps.empty() ? nullptr : &path.steps.back();
    if (before != nullptr && before->side == side && path.repeated(*before) && !path.repeated(step[x]))
        step[x].unsettled = true;
    path.put(x, step[x]);
    return x;
}

// Grows one side until no letter fits or the path is full, noting its forks
// when asked; returns the letters added.
int grow(Path &path, Side side, std::vector<Fork> *forks = nullptr)
{
    int added = 0;
    while (path.length() < path.capacity && put_next(path, side, forks) >= 0)
        ++added;
    return added;
}

// Puts a vertex's row letter by letter; false when one of its own stretches
// is not a spare row (the letters put stay, for the caller to take back).
bool plant(Path &path, const OligoRow *joined, int vertex)
{
    const char *row = joined[path.spectrum->row[static_cast<size_t>(vertex)]];
    for (int i = 0, n = oligo_length(row); i < n; ++i)
        if (!path.put(RIGHT, letter_code(row[i])))
            return false;
    return true;
}

// Whether the path grows 16 letters on both sides of what it holds, or
// together as far as its capacity allows: a row of the chain does, an error
// almost never.
bool reaches_both_ways(Path &path)
{
    int room = path.capacity - path.length();
    int limit = std::min(LOOK_AHEAD, room);
    return reach(path, RIGHT, limit) + reach(path, LEFT, limit) >= std::min(2 * LOOK_AHEAD, room);
}

// Whether a vertex's row, put on the empty path, may grow both ways as
// reaches_both_ways asks. With more than 16 letters of room beyond the row,
// one side alone cannot make up the letters asked for, so a row that cannot
// grow on one side is no seed; most errors are such rows.
bool may_seed(const Path &path, const OligoRow *joined, int vertex)
{
    const Spectrum &s = *path.spectrum;
    int room = path.capacity - path.length() - oligo_length(joined[s.row[static_cast<size_t>(vertex)]]);
    return room <= LOOK_AHEAD || (may_grow(s, joined, vertex, RIGHT) && may_grow(s, joined, vertex, LEFT));
}

// The first vertex at or after `from`, in table order, that the path can be
// planted with and grows both ways from; -1 when there is none. The path is
// left holding it.
int plant_seed(Path &path, const OligoRow *joined, int from)
{
    const Spectrum &s = *path.spectrum;
    for (int v = from; v < static_cast<int>(s.copies.size()); ++v) {
        if (path.spare[static_cast<size_t>(v)] == 0 || !may_seed(path, joined, v))
            continue;
        if (plant(path, joined, v) && reaches_both_ways(path))
            return v;
        path.take_back_to(0);
    }
    return -1;
}

// Letters a start's walk takes before it is judged: enough that a letter put
// before them closes all its stretches within them.
constexpr int JUDGED_LETTERS = 2 * LOOK_AHEAD;

// How unlike the chain's first letters `start` is; 0 for the chain's own. A
// row inside the chain still has letters before it. An error that runs into
// the chain has none, but the chain's letters after it do: without the
// error's first letter, another letter goes before them and the path from
// there reaches further left, back to where the chain begins. An error that
// runs in at the chain's second letter scores as the chain's own first row
// does (1 each), and no table could tell the two apart. `scratch` is empty
// on entry and on return.
int start_score(Path &scratch, const std::string &start)
{
    constexpr int NOT_A_START = 4 * LOOK_AHEAD;
    bool planted = true;
    for (size_t i = 0; i < start.size() && planted; ++i)
        planted = scratch.put(RIGHT, letter_code(start[i]));
    while (planted && scratch.length() < JUDGED_LETTERS && put_next(scratch, RIGHT) >= 0) {
    }
    int room = scratch.capacity - scratch.length();
    int before = planted ? reach(scratch, LEFT, std::min(LOOK_AHEAD, room)) : 0;
    std::string walked = scratch.text();
    scratch.take_back_to(0);
    if (!planted || walked.empty())
        return NOT_A_START;

    for (size_t i = 1; i < walked.size() && scratch.put(RIGHT, letter_code(walked[i])); ++i) {
    }
    int instead = 0;
    for (int z = 0; z < 4; ++z)
        if (NUCLEOTIDES[z] != walked[0] && scratch.put(LEFT, z)) {
            room = scratch.capacity - scratch.length();
            instead = std::max(instead, 1 + reach(scratch, LEFT, std::min(LOOK_AHEAD, room)));
            scratch.take_back();
        }
    scratch.take_back_to(0);
    return (before > 0 ? LOOK_AHEAD + before : 0) + instead;
}

// Rows that score as the chain's own first row does: with many errors more
// than one may, since an error that runs into the chain far inside has
// nothing before it either (a determined 2000-letter chain at 50 % errors
// had one first in the table, and its path went wrong from a repeat's start
// instead); and where a letter fits before the chain's first row, its
// second row scores the same (one letter before either), and may come
// first. Up to this many are tried once the likeliest fails.
constexpr size_t MOST_FIRST_ROWS = 8;
constexpr int OWN_START_SCORE = 1;  // see start_score

// The rows most like the chain's first of those from which the path grows
// 16 letters to the right (or to the chain's length) but not 16 to the left:
// the chain's first few rows and the errors that run into it. Up to `most`
// of those that score as the chain's own, or where none does of those of
// the best score, in table order; one empty row when no row grows so. The
// scan stops at the `most`-th that scores as the chain's own: each row it
// judges costs a few look aheads.
std::vector<std::string> first_rows(const Spectrum &spectrum, const OligoRow *joined, Path &scratch, size_t most)
{
    std::vector<std::pair<int, std::string>> scored;
    size_t own = 0;
    for (int v = 0; v < static_cast<int>(spectrum.copies.size()) && own < most; ++v) {
        // A row with room after it must grow right to be a start.
        int room = scratch.capacity - oligo_length(joined[spectrum.row[static_cast<size_t>(v)]]);
        if (room > 0 && !may_grow(spectrum, joined, v, RIGHT))
            continue;
        bool start = plant(scratch, joined, v);
        if (start) {
            int limit = std::min(LOOK_AHEAD, scratch.capacity - scratch.length());
            // Left first: most rows are inside the chain and grow left as
            // far as right, and each look leaves the path as it was.
            start = (limit == 0 || reach(scratch, LEFT, limit) < limit) && reach(scratch, RIGHT, limit) == limit;
        }
        std::string row = scratch.text();
        scratch.take_back_to(0);
        if (!start)
            continue;
        int score = start_score(scratch, row);
        scored.emplace_back(score, row);
        own += score <= OWN_START_SCORE ? 1 : 0;
    }
    int best = scored.empty() ? 0 : std::min_element(scored.begin(), scored.end())->first;
    int taken = std::max(best, OWN_START_SCORE);
    std::vector<std::string> rows;
    for (const auto &[score, row] : scored)
        if (score <= taken && rows.size() < most)
            rows.push_back(row);
    if (rows.empty())
        rows.emplace_back();
    return rows;
}

// Where the chain may start, likeliest first. Usually the path from any
// seed grows left to it: an error that runs into the chain offers a letter
// beside the chain's and the look ahead kills it. But a repeat can send the
// walk round to letters it has already used, where it stops inside the
// chain; so where it stops is kept only when it looks like the chain's
// start, and otherwise every row that could start the chain is judged, and
// the best comes first. Where the chain's own first letters lie in a repeat,
// they grow left too, and the row judged best, or no row at all, is not the
// start: where the walk stopped follows, to be tried when the first does not
// give a path that spells the table (the path grows left at the end).
std::vector<std::string> first_letters(const Spectrum &spectrum, const OligoRow *joined, int chain_length,
                                       Path &path, std::string &inside)
{
    inside.clear();
    path.reset(spectrum, chain_length);
    if (plant_seed(path, joined, 0) < 0)
        return {std::string()};
    grow(path, LEFT);
    std::string start = path.text().substr(0, ROW_WIDTH);
    path.take_back_to(0);
    if (start_score(path, start) <= OWN_START_SCORE)
        return {start};
    inside = start;
    return {first_rows(spectrum, joined, path, 1)[0], start};
}

// Whether a vertex's row may be the chain's first inside a repeat: the table
// holds it more than once, and before it at most one letter fits, closing
// only rows held fewer times. That is the left end of a repeat one of whose
// copies has nothing before it, where the chain begins; the row grows left
// out of the other copy, so first_rows passes it over.
bool starts_a_repeat(const Spectrum &spectrum, const OligoRow *joined, int vertex)
{
    int held = spectrum.copies[static_cast<size_t>(vertex)];
    if (held < 2)
        return false;
    unsigned char codes[ROW_WIDTH] = {};
    int n = row_codes(spectrum, joined, vertex, codes);
    Path::Beside b = Path::beside(codes, n, LEFT);
    int ways = 0;
    for (int x = 0; x < 4; ++x) {
        bool rows = true;
        int most = 0;
        for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
            std::uint64_t key = Path::closed_key(LEFT, x, target, b);
            int w = key == 0 ? -2 : spectrum.find(key);
            rows = rows && w != -1;
            most = std::max(most, w >= 0 ? spectrum.copies[static_cast<size_t>(w)] : 0);
        }
        if (rows && most >= held)
            return false;
        ways += rows ? 1 : 0;
    }
    return ways <= 1;
}

// The rows that may start the chain inside a repeat (see starts_a_repeat)
// and from which the path grows 16 letters right, in table order, at most
// MOST_REPEAT_STARTS of them: starts to try when no other spells the table.
std::vector<std::string> repeat_starts(const Spectrum &spectrum, const OligoRow *joined, Path &scratch)
{
    std::vector<std::string> starts;
    scratch.reset(spectrum, scratch.capacity);
    for (int v = 0; v < static_cast<int>(spectrum.copies.size()) && starts.size() < MOST_REPEAT_STARTS; ++v) {
        if (!starts_a_repeat(spectrum, joined, v))
            continue;
        int limit = std::min(LOOK_AHEAD, scratch.capacity - oligo_length(joined[spectrum.row[static_cast<size_t>(v)]]));
        if (plant(scratch, joined, v) && reach(scratch, RIGHT, limit) == limit)
            starts.push_back(scratch.text());
        scratch.take_back_to(0);
    }
    return starts;
}

// Puts a fork's other way: unsettled, as the look ahead's choice was.
bool put_other_way(Path &path, int letter)
{
    if (!path.put(RIGHT, letter))
        return false;
    path.mark[static_cast<size_t>(path.end - 1)] = RIGHT + 1;
    return true;
}

// Each fork in turn, from the first, taken the other way and the path grown
// again from there; the first path that `gains` (asked of the path so
// grown) is kept, with its own forks after that one, and the next fork is
// tried until `done` or the budget is spent.
template <class Gains, class Done>
void take_other_ways(Path &path, std::vector<Fork> &forks, long budget, Gains gains, Done done)
{
    if (forks.size() > MOST_FORKS_RETAKEN)
        return;
    for (size_t f = 0; f < forks.size() && !done() && budget > 0; ++f) {
        Fork fork = forks[f];
        Path::Letters kept = path.letters_from(fork.at);
        for (int i = 0; i < fork.others && budget > 0; ++i) {
            path.take_back_to(fork.at);
            std::vector<Fork> later;
            if (put_other_way(path, fork.other[i]))
                grow(path, RIGHT, &later);
            budget -= 2L * (path.length() - fork.at);  // grown, then perhaps grown back
            if (gains(budget)) {
                forks.resize(f + 1);
                forks.insert(forks.end(), later.begin(), later.end());
                break;
            }
            path.take_back_to(fork.at);
            path.put_back(kept);
        }
    }
}

// Whether a vertex's row is of one letter alone: eight C or G, fifteen or
// sixteen A or T.
bool one_letter_row(const Spectrum &spectrum, const OligoRow *joined, int vertex)
{
    int length = spectrum.length[static_cast<size_t>(vertex)];
    if (length != HIGH_STRETCH / 4 && length != LOW_STRETCH / 2 && length != HIGH_STRETCH / 2)
        return false;  // plainly, the test below, without reading the row
    unsigned char codes[ROW_WIDTH];
    int n = row_codes(spectrum, joined, vertex, codes);
    return std::all_of(codes, codes + n, [&](unsigned char c) { return c == codes[0]; });
}

// Whether, with every row spare, a path grows 16 letters on both sides of a
// vertex's row, as a seed must. `probe` is empty on entry and on return.
bool grows_both_ways(Path &probe, const OligoRow *joined, int vertex)
{
    if (!may_seed(probe, joined, vertex))
        return false;
    bool grows = plant(probe, joined, vertex) && reaches_both_ways(probe);
    probe.take_back_to(0);
    return grows;
}

// Whether a vertex's row stands inside a chain of the path's capacity: it
// grows both ways. A row of the chain does unless it lies within 16 letters
// of an end; an error almost never grows a letter, and one whose first
// letters are the chain's grows on that side only. A row of one letter
// alone is taken for none: drawn as an error, it grows both ways wherever
// the chain has a run of that letter one shorter, so leaving it out tells
// nothing, and of a path that makes the run a letter longer with it and
// one that does not, the error model tells the likelier (a random
// 2000-letter chain at 50 % errors, CCCCCCCC drawn twice, came out with two
// C more in a run of seven).
bool inner_row(Path &probe, const OligoRow *joined, int vertex)
{
    return !one_letter_row(*probe.spectrum, joined, vertex) && grows_both_ways(probe, joined, vertex);
}

// Whether a path leaves out every copy of a row of one letter alone that
// grows both ways. The chain may hold it, a run of that letter a letter
// longer than the path's, and the path's last letter then lies past the
// chain's, an error's (see inner_row).
bool leaves_out_run_row(const Path &path, Path &probe, const OligoRow *joined)
{
    for (size_t v = 0; v < path.spare.size(); ++v)
        if (path.spare[v] != 0 && path.spare[v] == path.spectrum->copies[v] &&
            one_letter_row(*path.spectrum, joined, static_cast<int>(v)) &&
            grows_both_ways(probe, joined, static_cast<int>(v)))
            return true;
    return false;
}

// Whether a letter would fit after a path of the known length (before it,
// on the left), were it a letter longer: spare rows lie beyond its end, as
// the chain's last rows do beyond a path that fell a letter behind it.
// (The path's buffer has room for a letter past its capacity on either
// side; fits writes nothing anyway.)
bool runs_on(Path &path, Side side = RIGHT)
{
    Path::Beside beside = path.beside(side);
    Path::Step step;
    ++path.capacity;
    bool on = false;
    for (int x = 0; x < 4 && !on; ++x)
        on = path.fits(side, x, beside, step);
    --path.capacity;
    return on;
}

// How far a path of the known length is from spelling the whole table: the
// rows that stand inside a chain and that it does not use at all. The chain
// uses all of its own, and a chain that its rows determine is the only one
// of its length that does; a path that took a repeat the wrong way leaves
// some out. Errors, being no chain's rows, stay spare, except the few short
// ones (8 to 10 letters) whose two halves lie in the chain at two places and
// so grow both ways: the chain leaves those out too, but a wrong path leaves
// them and the chain's rows it missed. The rows near the ends cannot be told
// from errors that run into the chain, and a row used once may be a short
// row (eight C and G make 32 C, and there are only 256 such) drawn again as
// an error; so among paths that leave out as many inner rows, the one that
// leaves fewer copies spare of every other row is nearer: it uses more of
// the table. A path that took a repeat the wrong way may use one copy of a
// stretch the chain holds twice, and no row less; one that took a short
// row's second copy (a C more in a run of them) leaves the chain's last
// rows out instead. Which vertices stand inside is found once a table, when
// first asked.
struct TableCheck {
    Path &probe;
    const OligoRow *joined;
    std::vector<signed char> &inner_rows;  // -1 not yet known, else 0 or 1

    // A row left out weighs more than every spare copy together, a spare
    // copy more than a path's running on.
    static constexpr long SPARE_COPY = 2;
    static constexpr long ROW_LEFT_OUT = SPARE_COPY * JOINED_ROWS + 2;
    static constexpr long WORST = ROW_LEFT_OUT * (JOINED_ROWS + 1);

    // The inner rows left out, by ROW_LEFT_OUT, the spare copies of the
    // others, by SPARE_COPY, and 1 when a letter would fit after the path
    // (see runs_on), counted up to `most`; `most` + 1 for a path short of
    // the known length. A path that took a short row's second copy ends a
    // letter before the chain does, where the chain's last rows would let it
    // go on; where the chain's last letter closes one row, it leaves out as
    // many copies as the chain. `spells`, when asked and the count is whole,
    // tells whether the path leaves out no inner row and no copy of a row it
    // uses, and does not run on: so near that a search stops there.
    long distance(Path &path, long most, bool *spells = nullptr)
    {
        if (spells != nullptr)
            *spells = false;
        if (path.length() < path.capacity)
            return most + 1;
        long out = 0;
        bool whole = true;
        for (size_t v = 0; v < path.spare.size() && out <= most; ++v) {
            int spare = path.spare[v];
            if (spare == 0)
                continue;
            out += SPARE_COPY * spare;
            if (spare < path.spectrum->copies[v]) {
                whole = false;
                continue;
            }
            if (inner_rows[v] < 0)
                inner_rows[v] = inner_row(probe, joined, static_cast<int>(v)) ? 1 : 0;
            if (inner_rows[v] != 0) {
                out += ROW_LEFT_OUT - SPARE_COPY * spare;
                whole = false;
            }
        }
        bool on = runs_on(path);
        if (spells != nullptr)
            *spells = whole && !on;
        return out + (on ? 1 : 0);
    }

    // How unlikely the spare copies are as positive errors together, in
    // bits: of two paths as far from the table, the one leaving over the
    // likelier errors is the likelier chain.
    static long spare_bits(const Path &path)
    {
        long bits = 0;
        for (size_t v = 0; v < path.spare.size(); ++v)
            bits += static_cast<long>(path.spare[v]) * path.spectrum->draw_bits[v];
        return bits;
    }
};
static_assert(TableCheck::WORST < 2147483647L, "a distance fits a long of 32 bits");

// How far the path is from spelling the table (see TableCheck), grown left
// too when `inside` and short of the known length on the right, as
// path_from grows it at the end. A path from where the walk stopped inside
// the chain (its first letters lying in a repeat, so that no row looks like
// a start) reaches the length only so; weighed short, it was as far from
// the table as any path short of the length, the empty start's too. The
// letters grown left are taken back, and counted in `budget`.
long distance_seen(Path &path, TableCheck &check, long most, bool *spells, bool inside, long &budget)
{
    int right = path.length();
    if (inside && right < path.capacity)
        budget -= grow(path, LEFT);
    long out = check.distance(path, most, spells);
    path.take_back_to(right);
    return out;
}

// Every way out of every fork of the path from its first `from` letters to
// the right, the latest fork first, until a path of the known length leaves
// out no row (see TableCheck) or `budget` letters were put; the path leaving
// out fewest, and fewer than `best`, is kept. Repeats that need two or more
// forks taken the other way at once (interleaved ones, or short ones close
// together) are undone only so. True with the path holding it; false, when
// none left out fewer than `best`, leaves the path at its first `from`
// letters.
bool search_forks(Path &path, int from, long best, long budget, TableCheck &check, bool inside)
{
    path.take_back_to(from);
    std::vector<Fork> forks;
    std::vector<int> taken;  // by fork: 0 the look ahead's choice, k its other way k - 1
    Path::Letters kept;
    for (;;) {
        while (path.length() < path.capacity && budget > 0) {
            size_t noted = forks.size();
            if (put_next(path, RIGHT, &forks) < 0)
                break;
            --budget;
            if (forks.size() > noted)
                taken.push_back(0);
        }
        bool spells = false;
        long out = distance_seen(path, check, best - 1, &spells, inside, budget);
        if (out < best) {
            best = out;
            kept = path.letters_from(from);
            if (spells)
                break;
        }
        while (!forks.empty() && taken.back() == forks.back().others) {
            forks.pop_back();
            taken.pop_back();
        }
        if (forks.empty() || budget <= 0)
            break;
        // The fork stays on the path, taken its next way.
        path.take_back_to(forks.back().at);
        if (!put_other_way(path, forks.back().other[taken.back()++]))
            break;  // it fitted when the fork was noted, with the same rows spare
    }
    path.take_back_to(from);
    if (kept.code.empty())
        return false;
    path.put_back(kept);
    return true;
}

// A letter at an end of a path that fewer rows than this cover may be an
// error's, and goes into no contig. A letter of the chain lies under some
// ten; an error that runs into the chain at an end of a path puts letters
// that only its own row covers (and perhaps a short error row drawn twice),
// but at 50 % errors three more errors' rows of 8 or 9 letters, rich in C
// and G as many of the errors' short rows are, may lie over one beside the
// chain's (four, on a 5000-letter window of the lambda phage). The chain's
// own first and last two or three letters lie under fewer than five.
constexpr int SURE_COVER = 5;

// How many of the rows the path used lie over each of its letters.
std::vector<int> row_cover(const Path &path)
{
    std::vector<int> cover(static_cast<size_t>(path.length()), 0);
    for (const Path::Step &step : path.steps)
        for (int r = 0; r < step.rows; ++r) {
            int n = path.spectrum->length[static_cast<size_t>(step.row[r])];
            int first = (step.side == RIGHT ? step.at - n + 1 : step.at) - path.begin;
            for (int i = std::max(first, 0); i < std::min(first + n, path.length()); ++i)
                ++cover[static_cast<size_t>(i)];
        }
    return cover;
}

void end_contig(std::string &contig, std::vector<std::string> &contigs)
{
    if (!contig.empty())
        contigs.push_back(contig);
    contig.clear();
}

// How many letters the longest stretch a letter put beside the letters of
// `beside` would close has; 0 when it closes none.
int farthest_row(int letter, const Path::Beside &beside)
{
    int most = 0;
    for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
        int run = (target - code_temp(letter) - (LOW_STRETCH - 4)) / 2;
        most = std::max(most, beside.length[run] > 0 ? beside.length[run] + 1 : 0);
    }
    return most;
}

// Calls `row` with the vertex of each stretch that `letter` would close on
// one side of the letters of `beside` and that is a row of the table.
template <class Row>
void for_closed_rows(const Spectrum &spectrum, Side side, int letter, const Path::Beside &beside, Row row)
{
    for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
        std::uint64_t key = Path::closed_key(side, letter, target, beside);
        int v = key == 0 ? -1 : spectrum.find(key);
        if (v >= 0)
            row(static_cast<size_t>(v));
    }
}

// Whether a letter put on one side of the letters of `beside` closes a
// stretch, closes only rows, and one of them a row `spare` still holds (any
// row, when `spare` is null).
bool closes_spare_row(const Spectrum &spectrum, const std::vector<std::uint16_t> *spare, Side side, int letter,
                      const Path::Beside &beside)
{
    bool closes = false, left = false;
    for (int target : {LOW_STRETCH, HIGH_STRETCH}) {
        std::uint64_t key = Path::closed_key(side, letter, target, beside);
        if (key == 0)
            continue;
        int v = spectrum.find(key);
        if (v < 0)
            return false;
        closes = true;
        left = left || spare == nullptr || (*spare)[static_cast<size_t>(v)] > 0;
    }
    return closes && left;
}

// Lays the `n` codes from `c` on in the empty `probe` as a path's letters,
// whose rows are there, and lets it take every row to be there however
// often it was used, until take_all_back empties it again.
void lay_leniently(Path &probe, const unsigned char *c, int n)
{
    probe.lenient = true;
    for (int k = 0; k < n; ++k)
        probe.put(c[k], Path::Step{RIGHT, 0, {-1, -1}});
}

void take_all_back(Path &probe)
{
    probe.take_back_to(0);
    probe.lenient = false;
}

// Whether `letter` on one side of the `n` codes from `c` on lives 4 letters
// (or runs to an end of the chain) when every row is taken to be there
// however often it was used, as another_way_lives asks. `probe` is empty
// on entry and on return.
bool lives_beside(Path &probe, Side side, const unsigned char *c, int n, int letter)
{
    lay_leniently(probe, c, n);
    bool lives = probe.put(side, letter) && (reach(probe, side, LIVES_LETTERS) >= LIVES_LETTERS ||
                                             way_to_chain_end(probe, side, LIVES_LETTERS, 0));
    take_all_back(probe);
    return lives;
}

// Letters of a path or piece, and where the table did not settle them.
struct Cut {
    std::vector<unsigned char> code;
    std::vector<char> ends;  // a contig ends before each letter, and after the last
    int first = 0, last = 0;  // the letters that go into contigs
    std::vector<char> in_none;  // by letter: it goes into no contig
    int grown_left = 0;       // the letters put on the left, which come first
    std::vector<int> end_beside;  // letters put on the right with a letter beside them that ends the chain
    std::vector<int> begin_beside;  // letters put on the left with a letter beside them that begins the chain
    std::vector<std::pair<int, Side>> unsettled;  // letters whose step was unsettled, and the side
    struct Use {
        int at;  // the letter that closed the row, from the cut's first
        int row;
        Side side;
    };
    std::vector<Use> uses;

    // The up to 15 letters beside the `i`-th on one side (before it for
    // RIGHT, after it for LEFT), `n` of them.
    const unsigned char *beside(int i, Side side, int &n) const
    {
        int length = static_cast<int>(code.size());
        int from = side == RIGHT ? std::max(0, i - CONTEXT) : i + 1;
        n = side == RIGHT ? i - from : std::min(CONTEXT, length - from);
        return code.data() + from;
    }
};

// Where no letter fits on one side of a path or piece, each closes a stretch
// that is no row or a row used up. A row used up there was used by a path
// or piece that came to those letters first, perhaps with no other letter
// beside it, so that the table offered it no choice: a chain's last row,
// say, from which an earlier piece ran on into the letters after another
// copy of its last few, leaving that copy's own path no way on. Those rows
// go into `contested` (by vertex), and a contig ends where they were used
// (see add_contigs). A side cut off only by the chain's length, where some
// letter still fits, tells nothing.
void note_contested(const Path &path, std::vector<char> &contested)
{
    for (Side side : {RIGHT, LEFT}) {
        Path::Beside beside = path.beside(side);
        bool stopped = path.length() > 0;
        for (int x = 0; x < 4 && stopped; ++x) {
            Path::Step step{side, 0, {-1, -1}};
            stopped = !path.closed_rows(side, x, beside, step);
        }
        for (int x = 0; x < 4 && stopped; ++x)
            for_closed_rows(*path.spectrum, side, x, beside, [&](size_t v) {
                if (path.spare[v] == 0)
                    contested[v] = 1;
            });
    }
}

// Whether the table leaves open the `i`-th of the letters of `cut` beside
// the 15 letters on one side of it (before it for RIGHT, after it for
// LEFT): another letter closes only rows there, one of them in `spare` (see
// closes_spare_row), with a stretch reaching as far into those letters as
// the cut's letter's own longest, and lives on. A look ahead weighs a
// letter against the letters put before it; those on its other side came
// later, and no look saw them. Grown past the chain's first (or last) letter, into letters of
// another copy of the chain's first (last) few, a path joins that copy to
// the chain's way on (in), while the copy's own way, still spare, fits as
// well. A letter whose stretches reach further into the letters beside it
// than any other's is tied to more of them, and is left settled.
bool other_way_beside(const Cut &cut, const Spectrum &spectrum, const std::vector<std::uint16_t> *spare, Side side,
                      int i, Path &probe)
{
    int n = 0;
    const unsigned char *context = cut.beside(i, side, n);
    Path::Beside beside = Path::beside(context, n, side);
    int own = cut.code[static_cast<size_t>(i)], reaches = farthest_row(own, beside);
    for (int y = 0; y < 4; ++y)
        if (y != own && farthest_row(y, beside) >= reaches && closes_spare_row(spectrum, spare, side, y, beside) &&
            lives_beside(probe, side, context, n, y))
            return true;
    return false;
}

// The path's letters and where contigs end in them: where a step was
// unsettled, before a letter put on the right and after one put on the
// left; and, after letters grown left (as far as a stretch reaches), before
// a letter the table leaves open after them (see other_way_beside), with
// the rows no path or piece before used. An end of the path that may be an
// error running into the chain (`unsure_left`, `unsure_right`) first loses
// the letters fewer than SURE_COVER rows cover.
Cut cut_path(const Path &path, bool unsure_left, bool unsure_right, Path &probe)
{
    std::vector<int> cover = row_cover(path);
    Cut cut;
    cut.last = path.length();
    while (unsure_left && cut.first < cut.last && cover[static_cast<size_t>(cut.first)] < SURE_COVER)
        ++cut.first;
    while (unsure_right && cut.last > cut.first && cover[static_cast<size_t>(cut.last - 1)] < SURE_COVER)
        --cut.last;
    for (const Path::Step &step : path.steps)
        cut.grown_left += step.side == LEFT ? 1 : 0;
    auto letters = path.code.begin() + path.begin;
    cut.code.assign(letters, letters + path.length());
    cut.in_none.assign(cut.code.size(), 0);
    cut.ends.assign(static_cast<size_t>(path.length()) + 1, 0);
    for (int i = 0; i < path.length(); ++i) {
        int mark = path.mark[static_cast<size_t>(path.begin + i)];
        if ((mark & Path::END_BESIDE) != 0)
            (i < cut.grown_left ? cut.begin_beside : cut.end_beside).push_back(i);
        mark &= ~Path::END_BESIDE;
        if (mark != 0)
            cut.unsettled.emplace_back(i, static_cast<Side>(mark - 1));
        bool after_left = i > cut.first && i < std::min(cut.last, cut.grown_left + CONTEXT);
        cut.ends[static_cast<size_t>(i)] |=
            mark == RIGHT + 1 || (after_left && other_way_beside(cut, *path.spectrum, &path.spare, RIGHT, i, probe));
        cut.ends[static_cast<size_t>(i) + 1] |= mark == LEFT + 1;
    }
    for (const Path::Step &step : path.steps)
        for (int r = 0; r < step.rows; ++r)
            cut.uses.push_back(Cut::Use{step.at - path.begin, step.row[r], step.side});
    return cut;
}

// Where a contested row was used, the path may have run out of the chain
// into another copy's letters, taken there by an error's letter (a piece
// run on past the chain's last letter with an error's C, then on with the
// copy's rows). As at an end of a path, such a letter lies under its own
// row alone; so the letters before the use (after it, grown left) that
// only one of the rows on their side covers go into no contig, at times
// the chain's own last letter with them.
void leave_out_lone_letters(Cut &cut, const Spectrum &spectrum, const Cut::Use &use)
{
    const int n = static_cast<int>(cut.code.size());
    const int step = use.side == RIGHT ? -1 : 1;  // towards the letters put before the use
    for (int i = use.at + step; i >= 0 && i < n; i += step) {
        int cover = 0;
        for (const Cut::Use &other : cut.uses) {
            if (other.at < i - ROW_WIDTH || other.at > i + ROW_WIDTH)
                continue;  // too far to lie over letter i
            int length = spectrum.length[static_cast<size_t>(other.row)];
            int first = other.side == RIGHT ? other.at - length + 1 : other.at, last = first + length - 1;
            bool on_its_side = use.side == RIGHT ? last < use.at : first > use.at;
            cover += on_its_side && first <= i && i <= last ? 1 : 0;
        }
        if (cover > 1)
            return;
        cut.in_none[static_cast<size_t>(i)] = 1;
    }
}

// Contests the rows `letter` would close on one side of `probe`, and with
// `depth` above 1 those of each letter the table offers after it, and so
// on, every row taken to be there however often it was used.
void contest_ways(Path &probe, Side side, int letter, int depth, std::vector<char> &contested)
{
    Path::Beside beside = probe.beside(side);
    for_closed_rows(*probe.spectrum, side, letter, beside, [&](size_t v) { contested[v] = 1; });
    if (depth <= 1 || !probe.put(side, letter, beside))
        return;
    beside = probe.beside(side);
    for (int x = 0; x < 4; ++x) {
        Path::Step step;
        if (probe.fits(side, x, beside, step))
            contest_ways(probe, side, x, depth - 1, contested);
    }
    probe.take_back();
}

// A path that took a contested row at a fork (see note_contested) took it
// from where another path or growth stopped for want of it, so the fork
// may have gone the wrong way, and its other ways may be that place's own.
// A copy of the letters before the fork elsewhere, with the first letter
// of another way as well, then takes the row of that way's second letter
// with no choice: past the chain's last letter, say, when the copy is the
// chain's last few. So the rows of the other ways' first two letters are
// contested too. (Their first letter alone left such a contig; four
// letters cut 2.8 % of NG50 off real DNA at 5000 letters, against 0.7 %,
// and mended nothing more.) Rows contested so contest no more in turn.
void contest_other_ways(const std::vector<Cut> &cuts, Path &probe, std::vector<char> &contested)
{
    constexpr int OTHER_WAY_LETTERS = 2;
    const Spectrum &spectrum = *probe.spectrum;
    std::vector<char> before(contested);
    for (const Cut &cut : cuts) {
        std::vector<char> took(cut.code.size(), 0);  // by letter: it closed a row contested before
        for (const Cut::Use &use : cut.uses)
            took[static_cast<size_t>(use.at)] |= before[static_cast<size_t>(use.row)];
        for (const std::pair<int, Side> &step : cut.unsettled) {
            int i = step.first;
            Side side = step.second;
            if (took[static_cast<size_t>(i)] == 0)
                continue;
            int n = 0;
            const unsigned char *context = cut.beside(i, side, n);
            Path::Beside beside = Path::beside(context, n, side);
            lay_leniently(probe, context, n);
            for (int y = 0; y < 4; ++y)
                if (y != cut.code[static_cast<size_t>(i)] && closes_spare_row(spectrum, nullptr, side, y, beside))
                    contest_ways(probe, side, y, OTHER_WAY_LETTERS, contested);
            take_all_back(probe);
        }
    }
}

// The contigs of a cut path, once every path and piece is grown: the letters
// put on the right before a letter beside which one that ends the chain
// fitted are weighed against the letters after them too (see
// other_way_beside), with every row the table holds: the other copy's own
// way there may have been taken by a path that went wrong elsewhere, so its
// rows being used up tells nothing. Likewise the letters put on the left
// after a letter beside which one that begins the chain fitted, against
// the letters before them: a piece grown left past the chain's first letter
// into the letters before another copy of its first few. A path's copies
// of repeats whose other copies some piece takes later stay whole.
void add_contigs(Cut &cut, const Spectrum &spectrum, Path &probe, const std::vector<char> &contested,
                 std::vector<std::string> &contigs)
{
    for (const Cut::Use &use : cut.uses)
        if (contested[static_cast<size_t>(use.row)] != 0) {
            cut.ends[static_cast<size_t>(use.at + (use.side == LEFT ? 1 : 0))] = 1;
            leave_out_lone_letters(cut, spectrum, use);
        }
    for (int j : cut.end_beside)
        for (int i = std::max({cut.first, cut.grown_left, j - CONTEXT}); i < std::min(j, cut.last - 1); ++i)
            cut.ends[static_cast<size_t>(i) + 1] |= other_way_beside(cut, spectrum, nullptr, LEFT, i, probe);
    for (int j : cut.begin_beside)
        for (int i = std::max(cut.first, j) + 1; i < std::min({j + CONTEXT + 1, cut.grown_left, cut.last}); ++i)
            cut.ends[static_cast<size_t>(i)] |= other_way_beside(cut, spectrum, nullptr, RIGHT, i, probe);
    std::string contig;
    for (int i = cut.first; i < cut.last; ++i) {
        bool none = cut.in_none[static_cast<size_t>(i)] != 0;
        if (cut.ends[static_cast<size_t>(i)] != 0 || none)
            end_contig(contig, contigs);
        if (!none)
            contig += NUCLEOTIDES[cut.code[static_cast<size_t>(i)]];
    }
    end_contig(contig, contigs);
}

// A piece cut off by the chain's length tells nothing by its end, but a
// few letters more may: grown on up to 16 letters past it, and taken back,
// it may stop for want of rows used up before, as a piece that stops does
// (see note_contested). The last piece, say, cut off a few letters before
// the end of another copy of the chain's last few, whose way on a path had
// taken past the chain's last letter.
void note_contested_past_length(Path &piece, int chain_length, std::vector<char> &contested)
{
    int had = piece.length(), capacity = piece.capacity;
    if (had == 0 || had < capacity)
        return;
    piece.capacity = std::min(chain_length, had + LOOK_AHEAD);
    grow(piece, RIGHT);
    if (piece.length() < piece.capacity)
        note_contested(piece, contested);
    piece.take_back_to(had);
    piece.capacity = capacity;
}

// Empties a grown piece for the next, leaving the rows it used used: each
// stretch is grown once.
void set_aside(Path &piece, int chain_length)
{
    piece.steps.clear();
    piece.begin = piece.end = chain_length + 1;
}

// Grows each row that no path or piece used once the chain has its length,
// as a piece would be grown (its rows stay used, so each stretch left over
// is grown once), and notes the rows it would have gone on with had an
// earlier path not used them (see note_contested): the letters before
// another copy of a chain's last few, say, which no piece came to because
// the chain was full. A growth of fewer than 4 letters past its row is of
// an error, whose letters seldom live two, and is passed over.
void probe_left_over(Path &piece, const OligoRow *joined, int chain_length, std::vector<char> &contested)
{
    const Spectrum &s = *piece.spectrum;
    for (int v = 0; v < static_cast<int>(s.copies.size()); ++v) {
        if (piece.spare[static_cast<size_t>(v)] == 0 || !may_grow(s, joined, v, RIGHT) || !may_grow(s, joined, v, LEFT))
            continue;
        piece.capacity = chain_length;
        if (plant(piece, joined, v)) {
            int row = piece.length();
            grow(piece, RIGHT);
            grow(piece, LEFT);
            if (piece.length() - row >= LIVES_LETTERS)
                note_contested(piece, contested);
        } else {
            piece.take_back_to(0);  // a row it cannot plant keeps its copies
        }
        set_aside(piece, chain_length);
    }
}

// The paths a rebuild grows, kept by each thread from call to call with the
// spectrum they use.
struct Scratch {
    Spectrum spectrum;
    Path first, path, other, piece, probe;
    std::vector<signed char> inner_rows;
};

// The letters of a start's first row: its shortest stretch of 30 or 32 from
// its first letter; all of them when it holds neither. Only they fix the
// start: a walk that stopped there may have taken a fork within the letters
// after them, and the path from the row notes that fork, to be searched
// with the others, where the letters put whole would hide it.
size_t first_row_letters(const std::string &start)
{
    int sum = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        sum += code_temp(letter_code(start[i]));
        if (sum == LOW_STRETCH || sum == HIGH_STRETCH)
            return i + 1;
    }
    return start.size();
}

// How a pass over the starts grows each path (see longest_path).
struct Pass {
    bool forks_by_errors;  // see Path
    bool search;           // every way out of every fork, when the forks one at a time fail
};

// The path from one start: to the right, its forks taken the other way one
// at a time and then, if it still does not spell the table and the pass
// searches, all together; then to the left in case the start was not the
// first. Returns how far it is from spelling the table (see TableCheck);
// `searchable` tells whether its forks were few enough to search (more mark
// a chain no table fixes). `inside`: the start is where the walk stopped,
// inside the chain, and each path is weighed grown left too (see
// distance_seen).
long path_from(const std::string &start, Path &path, TableCheck &check, bool &searchable, bool inside, Pass pass)
{
    path.reset(*path.spectrum, path.capacity);
    path.from_inside = inside;
    path.forks_by_errors = pass.forks_by_errors;
    for (size_t i = 0; i < first_row_letters(start); ++i)
        if (!path.put(RIGHT, letter_code(start[i])))
            break;
    int from = path.length();
    std::vector<Fork> forks;
    grow(path, RIGHT, &forks);
    // A path that stops short of the known length took a wrong way out of
    // some repeat: the first longer path is kept.
    const long repair = static_cast<long>(REPAIR_PER_LETTER) * path.capacity;
    int reached = path.length();
    take_other_ways(
        path, forks, repair,
        [&](long) {
            if (path.length() <= reached)
                return false;
            reached = path.length();
            return true;
        },
        [&] { return path.length() == path.capacity; });
    bool spells = false;
    long uncounted = 0;  // letters grown left to weigh the path, before the search's budget
    long distance = distance_seen(path, check, TableCheck::WORST, &spells, inside, uncounted);
    // A path of the known length that uses every row inside the chain may
    // still have taken a wrong way at an early fork, leaving out a row near
    // an end, which errors leave out too, so it is not searched: the first
    // nearer path is kept (a determined 1000-letter chain without errors had
    // its pieces after letter 140 in another order, one row left out).
    if (distance > 0 && path.length() == path.capacity)
        take_other_ways(
            path, forks, repair,
            [&](long &budget) {
                bool s = false;
                long d = distance_seen(path, check, distance - 1, &s, inside, budget);
                if (d >= distance)
                    return false;
                distance = d;
                spells = s;
                return true;
            },
            [&] { return distance == 0; });
    // The wider search only where the table has a distinct row for each
    // letter of the chain at least (a chain's own rows are about 1.3 a
    // letter): a table of a few rows gives a path of many forks that no
    // search brings to the length, only at great cost.
    bool wide = path.capacity <= LONGEST_WIDELY_SEARCHED &&
                path.spectrum->copies.size() >= static_cast<size_t>(path.capacity);
    searchable = forks.size() <= (wide ? MOST_FORKS_WIDELY_SEARCHED : MOST_FORKS_SEARCHED);
    if (pass.search && searchable && !spells) {
        Path::Letters kept = path.letters_from(from);
        // Letters put, per letter of the chain; or per two distinct rows of
        // the table where it has fewer (a chain's own are about 1.3 a
        // letter): paths of a few rows die early, and a search that
        // regrows them would spend a long chain's budget on them.
        long letters = std::min<long>(path.capacity, 2L * static_cast<long>(path.spectrum->copies.size()));
        long budget = (wide ? WIDE_SEARCH_PER_LETTER : SEARCH_PER_LETTER) * letters;
        if (!search_forks(path, from, distance, budget, check, inside))
            path.put_back(kept);
    }
    grow(path, LEFT);
    return check.distance(path, TableCheck::WORST);
}

// The rows to start the path from, likeliest first (see first_letters),
// and the rarer ones added once those fail.
struct Starts {
    std::vector<std::string> rows;
    std::string inside;  // where the walk stopped, when that looked like no start
    bool more_added = false;

    bool at_walk_stop(size_t k) const { return !inside.empty() && rows[k] == inside; }

    // The other rows that score as the chain's first (see first_rows), and
    // those that may start it inside a repeat (see repeat_starts).
    void add_more(const Spectrum &spectrum, const OligoRow *joined, Path &scratch)
    {
        for (std::string &row : first_rows(spectrum, joined, scratch, MOST_FIRST_ROWS))
            if (std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
        std::vector<std::string> more = repeat_starts(spectrum, joined, scratch);
        rows.insert(rows.end(), more.begin(), more.end());
        more_added = true;
    }
};

// The start a pass over them took, and how far its path is from spelling
// the table (see TableCheck).
struct Nearest {
    size_t start = 0;
    long distance = TableCheck::WORST + 1;
    bool searched = true;  // false: it stopped at a path with too many forks to search
};

// The starts in turn, until a path spells the table; `path` then holds that
// path. A path that uses every row inside the chain at least once spells the
// table; spare copies may be errors drawn twice. A path with too many forks
// to search is of a chain no table fixes, and no start would do; but a path
// from no start at all is no judge of that. When none spells it, `path`
// holds that of the start whose path leaves out fewest rows, of as few the
// likeliest: with many errors the chain's own path may leave out an error
// row that grows 16 letters both ways, as if it lay inside the chain (a
// determined 2000-letter chain at 50 % errors, whose path from the likeliest
// start, an error, left out more).
Nearest nearest_start(Starts &starts, const Spectrum &spectrum, const OligoRow *joined, Path &path, Path &scratch,
                      TableCheck &check)
{
    const Pass pass{false, true};
    Nearest nearest;
    size_t k = 0;
    long distance = 0;
    bool searchable = true;
    while ((distance = path_from(starts.rows[k], path, check, searchable, starts.at_walk_stop(k), pass)) >=
               TableCheck::ROW_LEFT_OUT &&
           (searchable || starts.rows[k].empty())) {
        if (distance < nearest.distance) {
            nearest.distance = distance;
            nearest.start = k;
        }
        if (k + 1 == starts.rows.size() && !starts.more_added)
            starts.add_more(spectrum, joined, scratch);
        if (++k == starts.rows.size())
            break;
    }
    if (distance < TableCheck::ROW_LEFT_OUT || k == nearest.start)
        return Nearest{k, distance, searchable || starts.rows[k].empty()};
    nearest.searched = searchable || k == starts.rows.size();
    // Again, as it was: the rebuild draws nothing.
    path_from(starts.rows[nearest.start], path, check, searchable, starts.at_walk_stop(nearest.start), pass);
    return nearest;
}

// An error that runs into the chain at its first letter has nothing before
// it, as the chain's first row has not, and may be taken for the start:
// the path then begins with the error's letter and, at the known length,
// ends a letter short of the chain, where the chain's last letter still
// fits after it. So a path of the known length, `distance` from the table,
// whose first letter only one row covers and after which a letter fits is
// grown again, searched, from its second letter; where the two leave as
// many copies spare (a letter fitting after either aside), the one whose
// spare copies are the likelier errors is kept. True when that is the new
// one, now in `path` (and the old in `other`): its right end may then be an
// error's letter that runs out of the chain.
bool trade_first_letter(Path &path, Path &other, TableCheck &check, long distance)
{
    if (path.length() < path.capacity || row_cover(path)[0] != 1 || !runs_on(path))
        return false;
    bool searchable = true;
    long again = path_from(path.text().substr(1, ROW_WIDTH), other, check, searchable, false, Pass{false, true});
    again -= runs_on(other) ? 1 : 0;
    --distance;  // the letter that fits after it
    if (again > distance || (again == distance && TableCheck::spare_bits(other) >= TableCheck::spare_bits(path)))
        return false;
    std::swap(path, other);
    return true;
}

// Where the chain's first letters lie again near its end, the walk left
// from the seed comes to them out of that later copy, so the chain's own
// first row has a letter before it and looks like no start; the path from
// where the walk stopped runs through the later copy into the chain's first
// letters again and stops short, their rows used up (a 100-letter window of
// real DNA without errors came out at identity 0.47). Its letters hold the
// chain's first row all the same, just before the letter where it went on
// out of the later copy, a choice the table did not settle (a contig ends
// there). So a path short of the known length is grown again from each of
// the 16 letters before every such letter of the longer of it and the path
// from where the walk stopped, until one leaves out no row inside the
// chain. Where no row looked like a start at all, the path from none may
// instead have the known length, the chain turned round at the later copy,
// going on out of it into the chain's first letters (a 200-letter window,
// its first eight letters again at letter 192, came out at 0.65): `whole`,
// then each is grown searched, until one uses every row of the table (with
// errors, none does, and every one is tried). True when one
// came nearer to it, now in `path`.
bool start_within(Path &path, Path &other, const Starts &starts, TableCheck &check, bool whole)
{
    bool searchable = true;
    const Path *longer = &path;
    if (!starts.inside.empty()) {
        path_from(starts.inside, other, check, searchable, true, Pass{false, false});
        if (other.length() > path.length())
            longer = &other;
    }
    std::string letters = longer->text();
    std::vector<char> tried(letters.size() + 1, 0);
    for (int i = 0; i < longer->length(); ++i)
        if (longer->mark[static_cast<size_t>(longer->begin + i)] != 0)
            for (int k = std::max(1, i - LOOK_AHEAD); k < i; ++k)
                tried[static_cast<size_t>(k)] = 1;
    long fewest = check.distance(path, TableCheck::WORST);
    const long near_enough = whole ? 1 : TableCheck::ROW_LEFT_OUT;
    bool nearer = false;
    for (size_t i = 1; i + ROW_WIDTH <= letters.size() && fewest >= near_enough; ++i) {
        if (!tried[i])
            continue;
        long again = path_from(letters.substr(i, ROW_WIDTH), other, check, searchable, false, Pass{false, whole});
        if (again < fewest) {
            fewest = again;
            nearer = true;
            std::swap(path, other);
        }
    }
    return nearer;
}

// The path from the likeliest start, or from a later one when only that one
// spells the table; then whatever rows it left over, in pieces grown from
// the next seeds in table order. Each path and piece is cut into `contigs`
// (see add_contigs).
std::string longest_path(const Spectrum &spectrum, const OligoRow *joined, int chain_length, Scratch &scratch,
                         std::vector<std::string> &contigs)
{
    Starts starts;
    starts.rows = first_letters(spectrum, joined, chain_length, scratch.first, starts.inside);
    Path &path = scratch.path;
    path.reset(spectrum, chain_length);
    scratch.other.reset(spectrum, chain_length);  // for the paths grown again; path_from keeps its length
    scratch.inner_rows.assign(spectrum.copies.size(), -1);
    TableCheck check{scratch.first, joined, scratch.inner_rows};
    Nearest nearest = nearest_start(starts, spectrum, joined, path, scratch.first, check);
    // A wrong way taken at an early fork can leave the search, which takes
    // the latest forks the other way first, to spend its budget on the
    // forks after it: the path of a chain its rows determine then falls
    // short of the length, or leaves out a copy of a row. A, C, G, T order
    // puts the way of an error, or of a repeat's other copy, first as often
    // as the chain's. So the path is grown once more with the ways out of
    // each fork in the error model's order (see likelier_first), and the
    // nearer of the two is kept. Where it left out a row, from the
    // likeliest start, searched; where it left out only copies, as the
    // chain's own path does wherever an error is drawn twice, from its own
    // start, unsearched. (From every start, searched, the rebuild took half
    // as long again, and mended one row more in 55 443.) Chains of up to
    // 2000 letters, as for the wider search: longer ones are not determined.
    if (nearest.distance > 0 && nearest.searched && chain_length <= LONGEST_WIDELY_SEARCHED) {
        Path &other = scratch.other;
        bool left_out = nearest.distance >= TableCheck::ROW_LEFT_OUT;
        size_t k = left_out ? 0 : nearest.start;
        bool searchable = true;
        long again = path_from(starts.rows[k], other, check, searchable, starts.at_walk_stop(k), Pass{true, left_out});
        if (again < nearest.distance) {
            nearest.start = k;
            nearest.distance = again;
            std::swap(path, other);
        }
    }
    bool traded = chain_length <= LONGEST_WIDELY_SEARCHED && nearest.distance < TableCheck::ROW_LEFT_OUT &&
                  trade_first_letter(path, scratch.other, check, nearest.distance);
    bool walk_stop = !traded && starts.at_walk_stop(nearest.start);
    bool whole_from_no_start =
        path.length() == path.capacity && starts.rows[nearest.start].empty() && nearest.distance > 0;
    if (chain_length <= LONGEST_STARTED_WITHIN && (path.length() < path.capacity || whole_from_no_start) &&
        start_within(path, scratch.other, starts, check, whole_from_no_start))
        walk_stop = false;
    // No table tells the chain's own first row from an error that runs into
    // it (see first_letters), so the path's left end is never sure; its right
    // end is once it has the known length, unless its first letter was
    // traded for a letter there, it may hold a run a letter short (see
    // leaves_out_run_row), or spare rows would let it begin a letter
    // earlier: it may have begun a letter late, and run out of the chain
    // into an error (a determined 2000-letter chain at 50 % errors lost its
    // first letter so, the two explaining as many rows).
    std::string chain = path.text();
    scratch.probe.reset(spectrum, CONTEXT + 1 + LIVES_LETTERS);
    bool unsure_right = traded || path.length() < path.capacity || leaves_out_run_row(path, scratch.first, joined) ||
                        runs_on(path, LEFT);
    std::vector<Cut> cuts{cut_path(path, true, unsure_right, scratch.probe)};
    // A path from where the walk stopped, grown left past it, may hold
    // there the letters of another copy of the chain's first few before the
    // chain's own: the walk, going left out of the chain's first letters
    // into letters it had used before, stops within a row's reach, and no
    // letter there tells. Those letters go into no contig.
    if (walk_stop && cuts[0].grown_left > 0) {
        std::vector<char> &in_none = cuts[0].in_none;
        auto from = in_none.begin() + cuts[0].grown_left;
        std::fill(from, from + std::min<std::ptrdiff_t>(LOOK_AHEAD, in_none.end() - from), 1);
    }
    std::vector<char> contested(spectrum.copies.size(), 0);
    note_contested(path, contested);

    // What is still missing lies in pieces the path never reached. They
    // follow it in the order found, which the alignment of a rebuild with its
    // chain can still partly match, as random letters cannot.
    Path &piece = scratch.piece;
    piece.reset(spectrum, chain_length);
    piece.spare = path.spare;
    for (int v = 0; static_cast<int>(chain.size()) < chain_length; ++v) {
        piece.capacity = chain_length - static_cast<int>(chain.size());
        if ((v = plant_seed(piece, joined, v)) < 0)
            break;
        grow(piece, RIGHT);
        grow(piece, LEFT);
        chain += piece.text();
        cuts.push_back(cut_path(piece, true, true, scratch.probe));
        note_contested(piece, contested);
        note_contested_past_length(piece, chain_length, contested);
        set_aside(piece, chain_length);
    }
    probe_left_over(piece, joined, chain_length, contested);
    contest_other_ways(cuts, scratch.probe, contested);
    for (Cut &cut : cuts)
        add_contigs(cut, spectrum, scratch.probe, contested, contigs);
    return chain;
}

}  // namespace

GraphRebuild rebuild_graph_with_contigs(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time)
{
    GraphRebuild out;
    if (chain_length <= 0)
        return out;
    chain_length = std::min(chain_length, CHAIN_CAPACITY);
    random_seed(static_cast<unsigned>(seed_time + GRAPH_SEED_OFFSET));
    Scratch &scratch = thread_scratch<Scratch>();
    read_spectrum(scratch.spectrum, joined, rows);
    look_nodes_left = std::max(LOOK_FLOOR, LOOK_NODES_PER_ROW * std::max(rows, 0));
    out.chain = longest_path(scratch.spectrum, joined, chain_length, scratch, out.contigs);
    while (static_cast<int>(out.chain.size()) < chain_length)
        out.chain += NUCLEOTIDES[random_next() % 4];
    return out;
}

std::string rebuild_by_graph(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time)
{
    return rebuild_graph_with_contigs(joined, rows, chain_length, seed_time).chain;
}

Rebuilt rebuild_by_graph(const RebuildInput &in, RebuildContext &)
{
    Rebuilt out;
    GraphRebuild graph = rebuild_graph_with_contigs(in.joined, in.rows, in.chain_length, in.seed_time);
    out.letters = std::move(graph.chain);
    out.contigs = std::move(graph.contigs);
    // It fills what it cannot reach, so it always has letters to give; a
    // table without rows gives it nothing to start from.
    out.started = in.rows > 0;
    return out;
}
