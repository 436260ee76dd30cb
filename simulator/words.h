// Word-level handling of oligo cells: a 16-character cell as two 8-byte
// halves, low byte first, so that cutting, comparing and coding its letters
// takes no branch per letter (lengths vary from row to row, and every such
// branch would be mispredicted). Each trick has its plain equivalent beside
// it; the halves hold cells this way on little-endian machines only, where
// the overlap index is built (elsewhere the searches scan).
#pragma once

#include <cstdint>
#include <cstring>

#include "oligo.h"

static_assert(ROW_WIDTH == 2 * sizeof(std::uint64_t), "a cell is two halves");

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;

struct Halves {
    std::uint64_t low, high;  // characters 0..7 and 8..15, the first lowest
};

inline Halves halves_of(const char *text)
{
    Halves h;
    std::memcpy(&h.low, text, sizeof h.low);
    std::memcpy(&h.high, text + 8, sizeof h.high);
    return h;
}

inline void store_halves(Halves h, char *text)
{
    std::memcpy(text, &h.low, sizeof h.low);
    std::memcpy(text + 8, &h.high, sizeof h.high);
}

// A mask of the first `letters` bytes of a half: 0 to 8, fewer than none
// counting as none and more than 8 as all.
// Plainly: byte i of the mask is 0xFF when i < letters, 0 otherwise.
inline std::uint64_t first_bytes(int letters)
{
    int bits = 8 * (letters < 0 ? 0 : letters > 8 ? 8 : letters);
    return bits == 0 ? 0 : ~0ULL >> (64 - bits);
}

// The first `letters` bytes of a cell, the rest cleared.
// Plainly: for i in 0..15, out[i] = i < letters ? text[i] : 0.
inline Halves cut(Halves h, int letters)
{
    return {h.low & first_bytes(letters), h.high & first_bytes(letters - 8)};
}

// Plainly: memcmp(a, b, 16) == 0.
inline bool same(Halves a, Halves b)
{
    return a.low == b.low && a.high == b.high;
}

// The cell without its first `skip` bytes (0 to 15), moved to the front,
// empty marks after them.
// Plainly: for i in 0..15, out[i] = i + skip < 16 ? text[i + skip] : 0.
inline Halves shifted_down(Halves h, int skip)
{
    if (skip >= 8) {
        h = {h.high, 0};
        skip -= 8;
    }
    if (skip > 0)
        h = {(h.low >> (8 * skip)) | (h.high << (64 - 8 * skip)), h.high >> (8 * skip)};
    return h;
}

// The code of every byte of a half, one a byte: A, C, G, T give 0, 1, 2, 3.
// Plainly, for each byte b: ((b >> 1) ^ (b >> 2)) & 3 (A = 0x41 gives 0,
// C = 0x43 gives 1, G = 0x47 gives 2, T = 0x54 gives 3); the shifts of the
// whole word carry bits across bytes only into the bits the mask clears.
inline std::uint64_t byte_codes(std::uint64_t x)
{
    return ((x >> 1) ^ (x >> 2)) & (EVERY_BYTE * 3);
}

// Bytes of a half that are not the nucleotide their code stands for,
// nonzero where they differ.
// Plainly, for each byte b: b ^ "ACGT"[code(b)]. The letter of code c is
// 'A' + 2c, plus 2 more from G on (c >= 2) and 11 more for T (c == 3); no
// sum passes 0xFF, so no byte carries into the next.
inline std::uint64_t not_nucleotides(std::uint64_t x)
{
    std::uint64_t c = byte_codes(x);
    std::uint64_t from_g = (c >> 1) & EVERY_BYTE;
    return (EVERY_BYTE * 'A' + 2 * c + 2 * from_g + 11 * (from_g & c)) ^ x;
}

// Whether every byte of a half that `kept` covers is A, C, G or T.
// Plainly: for each byte i with kept's byte i set, b[i] is one of "ACGT".
inline bool all_nucleotides(std::uint64_t x, std::uint64_t kept)
{
    return (not_nucleotides(x) & kept) == 0;
}

// How many bytes of a half, from the first, are nucleotide letters.
// Plainly: n = 0; while (n < 8 && b[n] is one of "ACGT") ++n.
inline int leading_nucleotides(std::uint64_t x)
{
    std::uint64_t wrong = not_nucleotides(x);
    return wrong == 0 ? 8 : __builtin_ctzll(wrong) / 8;
}

// Codes of a cell's first eight letters packed two bits each, the first
// lowest, so that a prefix of d letters is the low 2d bits, with nothing to
// carry from letter to letter. Three folds bring the bytes' codes together.
// Plainly: p = 0; for i in 0..7, p |= code(text[i]) << (2 * i).
inline unsigned packed_codes(Halves h)
{
    std::uint64_t codes = byte_codes(h.low);
    codes = (codes | (codes >> 6)) & 0x000F000F000F000FULL;
    codes = (codes | (codes >> 12)) & 0x000000FF000000FFULL;
    codes = (codes | (codes >> 24)) & 0xFFFFULL;
    return static_cast<unsigned>(codes);
}

// Empties `to` and copies the letters of `from`, skipping its first `skip`
// (0 to 15), as the searches write their outputs.
// Plainly: clear_chars(16, to); for i in skip..oligo_length(from)-1,
// to[i - skip] = from[i].
inline void copy_letters_from(const char *from, int skip, char *to)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    store_halves(shifted_down(cut(halves_of(from), oligo_length(from)), skip), to);
#else
    clear_chars(ROW_WIDTH, to);
    int n = oligo_length(from);
    for (int i = skip; i < n; ++i)
        to[i - skip] = from[i];
#endif
}
