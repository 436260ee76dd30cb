// Additive feedback generator with lags 3 and 31: value k of the sequence is
// r[k] = r[k-31] + r[k-3] (mod 2^32), and each output is r[k] >> 1. The first
// 31 words come from the seed by the multiplier-16807 generator modulo
// 2^31 - 1, the next three repeat the first three, and the first 310 sums
// are discarded before anything is returned.
//
// Every sum is a sum of seed words, so the first output, r[344] >> 1, is a
// fixed combination of r[0..30] with coefficients known at compile time. The
// sequencing run reseeds for every seed row it draws and then draws once, so
// a seed only records its value; the first draw takes the combination (31
// products in place of 310 dependent sums), and the ring of 31 words is
// built, as before, only when a second value is asked for.
#include "random.h"

#include <cstdint>

namespace {

constexpr int LONG_LAG = 31;
constexpr int SHORT_LAG = 3;
constexpr int DISCARDED = 310;
constexpr int FIRST_OUTPUT = LONG_LAG + SHORT_LAG + DISCARDED;  // k of the first value returned: 344

// The last 31 words of the sequence: slot k % 31 holds r[k-31] just before
// r[k] replaces it, and r[k-3] sits 3 slots behind. `next` is k % 31.
struct Ring {
    std::uint32_t word[LONG_LAG];
    int next;
};
static_assert(SHORT_LAG < LONG_LAG, "the short lag must reach back into the ring");

// How far the sequence of the current seed has been taken.
enum Progress {
    UNSEEDED,     // nothing seeded yet: draws as if seeded with 1
    SEEDED,       // only the seed is known
    FIRST_DRAWN,  // the first value was returned from the combination; the ring is not built
    IN_RING,      // the ring holds the sequence
};

struct State {
    Ring ring;
    std::uint32_t seed;
    Progress progress;
};

thread_local State state{};

// Coefficients c[i] with r[344] = sum of c[i] * r[i] over i = 0..30, mod 2^32:
// the recurrence run on vectors of coefficients instead of words.
struct Combination {
    std::uint32_t c[LONG_LAG];
};

constexpr Combination first_output_combination()
{
    // v[k % 34] holds the coefficients of r[k]; r[k] needs r[k-31] and
    // r[k-3], both within the last 34.
    constexpr int KEPT = LONG_LAG + SHORT_LAG;
    std::uint32_t v[KEPT][LONG_LAG] = {};
    for (int k = 0; k < LONG_LAG; ++k)
        v[k][k] = 1;
    for (int k = LONG_LAG; k < KEPT; ++k)
        for (int i = 0; i < LONG_LAG; ++i)
            v[k][i] = v[k - LONG_LAG][i];
    for (int k = KEPT; k <= FIRST_OUTPUT; ++k)
        for (int i = 0; i < LONG_LAG; ++i)
            v[k % KEPT][i] = v[(k - LONG_LAG) % KEPT][i] + v[(k - SHORT_LAG) % KEPT][i];
    Combination out{};
    for (int i = 0; i < LONG_LAG; ++i)
        out.c[i] = v[FIRST_OUTPUT % KEPT][i];
    return out;
}

constexpr Combination FIRST_OUTPUT_OF = first_output_combination();

// 16807 * word mod (2^31 - 1) by Schrage's method on a signed 32-bit word,
// as the C library computes it (a negative seed word goes through the same
// steps and wraps in the same places).
std::int32_t park_miller(std::int32_t word)
{
    std::int32_t hi = word / 127773, lo = word % 127773;
    std::int32_t next = 16807 * lo - 2836 * hi;
    return next < 0 ? next + 2147483647 : next;
}

constexpr std::uint64_t MODULUS = 2147483647;  // 2^31 - 1

// a * b mod (2^31 - 1) for a, b below 2^31: the product's high bits fold onto
// its low ones, since 2^31 = 1 (mod 2^31 - 1); plainly (a * b) % MODULUS.
constexpr std::uint32_t times_mod(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t p = a * b;
    p = (p & MODULUS) + (p >> 31);
    p = (p & MODULUS) + (p >> 31);
    return static_cast<std::uint32_t>(p >= MODULUS ? p - MODULUS : p);
}

// 16807^i mod (2^31 - 1), so that r[i] = 16807^(i-1) * r[1] needs no r[i-1].
struct Powers {
    std::uint32_t p[LONG_LAG];
};

constexpr Powers powers_of_multiplier()
{
    Powers out{};
    out.p[0] = 1;
    for (int i = 1; i < LONG_LAG; ++i)
        out.p[i] = times_mod(out.p[i - 1], 16807);
    return out;
}

constexpr Powers MULTIPLIER_TO = powers_of_multiplier();
static_assert(MULTIPLIER_TO.p[1] == 16807 && MULTIPLIER_TO.p[2] == 282475249, "powers of the multiplier");

// r[0..30] from the seed. Only the seed itself can lie outside 0..2^31-2 (a
// negative word, or 2^31 - 1); Schrage's steps take it into that range, and
// from there each step is a true multiplication modulo 2^31 - 1, so every
// later word is a power of the multiplier times r[1], each found on its own
// instead of after the one before.
void seed_words(std::uint32_t seed, std::uint32_t *r)
{
    r[0] = seed;
    r[1] = static_cast<std::uint32_t>(park_miller(static_cast<std::int32_t>(seed)));
    for (int i = 2; i < LONG_LAG; ++i)
        r[i] = times_mod(MULTIPLIER_TO.p[i - 1], r[1]);
}

std::uint32_t step(Ring &s)
{
    // r[k] = r[k-31] + r[k-3]; r[k-3] is at (k-3) % 31 = (k+28) % 31.
    int behind = s.next + LONG_LAG - SHORT_LAG;
    if (behind >= LONG_LAG)
        behind -= LONG_LAG;
    std::uint32_t sum = s.word[s.next] + s.word[behind];
    s.word[s.next] = sum;
    if (++s.next == LONG_LAG)
        s.next = 0;
    return sum;
}

// The ring just before the first value, as the C library leaves it after
// seeding.
void build_ring(std::uint32_t seed, Ring &ring)
{
    // r[0..30] from the seed, r[31..33] = r[0..2]; the sums start at k = 34,
    // which needs r[3..33] in the ring.
    std::uint32_t r[LONG_LAG + SHORT_LAG];
    seed_words(seed, r);
    for (int i = LONG_LAG; i < LONG_LAG + SHORT_LAG; ++i)
        r[i] = r[i - LONG_LAG];
    // Slot k % 31 for k = 3..33: the next sum, k = 34, lands on slot 3.
    for (int k = SHORT_LAG; k < LONG_LAG + SHORT_LAG; ++k)
        ring.word[k % LONG_LAG] = r[k];
    ring.next = (LONG_LAG + SHORT_LAG) % LONG_LAG;
    for (int i = 0; i < DISCARDED; ++i)
        step(ring);
}

std::uint32_t first_output(std::uint32_t seed)
{
    std::uint32_t r[LONG_LAG];
    seed_words(seed, r);
    std::uint32_t sum = 0;
    for (int i = 0; i < LONG_LAG; ++i)
        sum += FIRST_OUTPUT_OF.c[i] * r[i];
    return sum;
}

}  // namespace

void random_seed(unsigned seed)
{
    state.seed = seed == 0 ? 1 : seed;
    state.progress = SEEDED;
}

int random_next()
{
    switch (state.progress) {
    case UNSEEDED:
        random_seed(1);  // rand before any srand draws as if seeded with 1
        [[fallthrough]];
    case SEEDED:
        state.progress = FIRST_DRAWN;
        return static_cast<int>(first_output(state.seed) >> 1);
    case FIRST_DRAWN:
        build_ring(state.seed, state.ring);
        step(state.ring);  // the value already returned
        state.progress = IN_RING;
        break;
    case IN_RING:
        break;
    }
    return static_cast<int>(step(state.ring) >> 1);
}
