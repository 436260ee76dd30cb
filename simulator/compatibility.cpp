// Compatibility: the share of positions at which two chain buffers hold the
// same character, compared as they stand, without alignment.
#include "compatibility.h"

#include "oligo.h"

namespace {

// Positions compared at once. A fixed count lets the compiler turn the
// block into vector compares and adds with nothing left over to handle one
// by one; only the last partial block goes position by position.
constexpr int BLOCK = 32;

// Equal positions among the first n, plainly: for each i < n,
// matches += chain[i] == sequenced[i].
int matches_in(int n, const char *chain, const char *sequenced)
{
    int matches = 0;
    int i = 0;
    for (; i + BLOCK <= n; i += BLOCK) {
        // At most 32 per block: a byte-wide count cannot overflow.
        unsigned char same = 0;
        for (int j = 0; j < BLOCK; ++j)
            same += chain[i + j] == sequenced[i + j];
        matches += same;
    }
    for (; i < n; ++i)
        matches += chain[i] == sequenced[i];
    return matches;
}

}  // namespace

float compatibility(int length, const char *chain, const char *sequenced)
{
    if (length < 1)
        return 0.0f;
    int n = length < CHAIN_CAPACITY ? length : CHAIN_CAPACITY;
    return compatibility_of_matches(matches_in(n, chain, sequenced), length);
}

float compatibility_of_matches(int matches, int length)
{
    return static_cast<float>(static_cast<double>(matches) / length * 100.0);
}
