// Additive feedback generator with lags 3 and 31: value k of the sequence is
// r[k] = r[k-31] + r[k-3] (mod 2^32), and each output is r[k] >> 1. The first
// 31 words come from the seed by the multiplier-16807 generator modulo
// 2^31 - 1, the next three repeat the first three, and the first 310 sums
// are discarded before anything is returned.
#include "random.h"

#include <cstdint>

namespace {

constexpr int LONG_LAG = 31;
constexpr int SHORT_LAG = 3;
constexpr int DISCARDED = 310;

// The last 31 words of the sequence: slot k % 31 holds r[k-31] just before
// r[k] replaces it, and r[k-3] sits 3 slots behind. `next` is k % 31.
struct State {
    std::uint32_t word[LONG_LAG];
    int next;
};
static_assert(SHORT_LAG < LONG_LAG, "the short lag must reach back into the ring");

thread_local State state{};
thread_local bool seeded = false;

// 16807 * word mod (2^31 - 1) by Schrage's method on a signed 32-bit word,
// as the C library computes it (a negative seed word goes through the same
// steps and wraps in the same places).
std::int32_t park_miller(std::int32_t word)
{
    std::int32_t hi = word / 127773, lo = word % 127773;
    std::int32_t next = 16807 * lo - 2836 * hi;
    return next < 0 ? next + 2147483647 : next;
}

std::uint32_t step(State &s)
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

}  // namespace

void random_seed(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    // r[0..30] from the seed, r[31..33] = r[0..2]; the sums start at k = 34,
    // which needs r[3..33] in the ring.
    std::uint32_t r[LONG_LAG + SHORT_LAG];
    r[0] = seed;
    for (int i = 1; i < LONG_LAG; ++i)
        r[i] = static_cast<std::uint32_t>(park_miller(static_cast<std::int32_t>(r[i - 1])));
    for (int i = LONG_LAG; i < LONG_LAG + SHORT_LAG; ++i)
        r[i] = r[i - LONG_LAG];
    // Slot k % 31 for k = 3..33: the next sum, k = 34, lands on slot 3.
    for (int k = SHORT_LAG; k < LONG_LAG + SHORT_LAG; ++k)
        state.word[k % LONG_LAG] = r[k];
    state.next = (LONG_LAG + SHORT_LAG) % LONG_LAG;
    for (int i = 0; i < DISCARDED; ++i)
        step(state);
    seeded = true;
}

int random_next()
{
    if (!seeded)
        random_seed(1);  // rand before any srand draws as if seeded with 1
    return static_cast<int>(step(state) >> 1);
}
