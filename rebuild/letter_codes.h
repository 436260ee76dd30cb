// Letters as the rebuild methods hold them: codes 0 to 3 for A, C, G, T,
// their temperatures, and a key for a row of up to 16 of them.
#pragma once

#include <cstdint>

#include "oligo.h"

namespace letter_codes {

// Codes 0 to 3 for A, C, G, T and -1 for any other character, by table
// rather than by a switch, so that random letters cost no branch.
struct LetterCodes {
    signed char code[256];
    constexpr LetterCodes() : code()
    {
        for (int c = 0; c < 256; ++c)
            code[c] = -1;
        for (int i = 0; i < 4; ++i)
            code[static_cast<unsigned char>(NUCLEOTIDES[i])] = static_cast<signed char>(i);
    }
};
constexpr LetterCodes LETTER_CODES;

inline int letter_code(char c)
{
    return LETTER_CODES.code[static_cast<unsigned char>(c)];
}

// Codes 1 and 2 are C and G, 4 degrees each; 0 and 3 are A and T, 2 each.
// Without a branch, since the letters are random: the two bits of C (01) and
// G (10) differ, those of A (00) and T (11) do not; that is,
// (code == 1 || code == 2) ? 4 : 2.
inline int code_temp(int code)
{
    return 2 + 2 * ((code ^ (code >> 1)) & 1);
}
static_assert(NUCLEOTIDES[1] == 'C' && NUCLEOTIDES[2] == 'G', "C and G are the codes whose bits differ");

// Letters as two bits each, the first highest, above five bits of length, so
// that a string read forwards (shift in at the bottom) and one read backwards
// (add at the top) meet on the same key. No key is 0: every row has letters.
inline std::uint64_t row_key(std::uint64_t letters, int length)
{
    return (letters << 5) | static_cast<std::uint64_t>(length);
}
static_assert(2 * ROW_WIDTH + 5 <= 64, "a row's letters and its length fit one key");

}  // namespace letter_codes
