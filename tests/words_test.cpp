// The word-level cell helpers against their plain, letter-by-letter
// equivalents, over every byte value at every place and over random cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "words.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

namespace {

int plain_code(unsigned char b)
{
    return ((b >> 1) ^ (b >> 2)) & 3;
}

bool plain_is_nucleotide(unsigned char b)
{
    return b == 'A' || b == 'C' || b == 'G' || b == 'T';
}

std::uint64_t half_of(const unsigned char *bytes)
{
    std::uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

unsigned char byte_at(std::uint64_t x, int i)
{
    return static_cast<unsigned char>(x >> (8 * i));
}

// Cells that mix letters, empty marks and other bytes, so that letters run
// into marks and foreign bytes at every place.
std::string random_cell(std::mt19937 &draw)
{
    static const char pool[] = {'A', 'C', 'G', 'T', 'A', 'C', 'G', 'T', '\0', 'N', 'a', '\xC7', 'E', 'V'};
    std::string cell(ROW_WIDTH, '\0');
    for (char &c : cell)
        c = pool[draw() % sizeof pool];
    return cell;
}

TEST(Words, FirstBytesMasksThatManyBytesFromTheLowEnd)
{
    for (int letters = -3; letters <= 11; ++letters) {
        std::uint64_t mask = first_bytes(letters);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(byte_at(mask, i), i < letters ? 0xFF : 0x00) << letters << " letters, byte " << i;
    }
}

// Each byte value at each place of a half, among bytes of every other kind.
TEST(Words, ByteCodesAndNucleotideChecksMatchTheirPlainForms)
{
    for (int place = 0; place < 8; ++place) {
        for (int value = 0; value < 256; ++value) {
            unsigned char bytes[8] = {'A', 'C', 'G', 'T', 'x', '\0', 'G', 'A'};
            bytes[place] = static_cast<unsigned char>(value);
            std::uint64_t x = half_of(bytes);
            std::uint64_t codes = byte_codes(x), wrong = not_nucleotides(x);
            int leading = 0;
            while (leading < 8 && plain_is_nucleotide(bytes[leading]))
                ++leading;
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(byte_at(codes, i), plain_code(bytes[i])) << "value " << value << " at " << place;
                EXPECT_EQ(byte_at(wrong, i) != 0, !plain_is_nucleotide(bytes[i])) << "value " << value << " at " << place;
                bool all = true;
                for (int j = 0; j <= i; ++j)
                    all = all && plain_is_nucleotide(bytes[j]);
                EXPECT_EQ(all_nucleotides(x, first_bytes(i + 1)), all) << "value " << value << " at " << place;
            }
            EXPECT_EQ(leading_nucleotides(x), leading) << "value " << value << " at " << place;
        }
    }
}

TEST(Words, AcgtCodesAreZeroToThree)
{
    const unsigned char letters[8] = {'A', 'C', 'G', 'T', 'T', 'G', 'C', 'A'};
    EXPECT_EQ(byte_codes(half_of(letters)), 0x0001020303020100ULL);
    // The first letter lowest: A, C, G, T, T, G, C, A give, from bit 0 up,
    // 00 01 10 11 11 10 01 00, which is 0b0001101111100100.
    EXPECT_EQ(packed_codes(halves_of("ACGTTGCAxxxxxxxx")), 0x1BE4u);
}

TEST(Words, CellOperationsMatchTheirPlainForms)
{
    std::mt19937 draw(15);
    for (int round = 0; round < 2000; ++round) {
        std::string text = random_cell(draw);
        Halves h = halves_of(text.data());
        char stored[ROW_WIDTH];
        store_halves(h, stored);
        ASSERT_EQ(std::string(stored, ROW_WIDTH), text);

        for (int letters = 0; letters <= ROW_WIDTH; ++letters) {
            store_halves(cut(h, letters), stored);
            std::string plain = text.substr(0, static_cast<size_t>(letters)) + std::string(ROW_WIDTH - letters, '\0');
            ASSERT_EQ(std::string(stored, ROW_WIDTH), plain) << letters << " letters";
            EXPECT_EQ(same(cut(h, letters), h), plain == text);
        }
        for (int skip = 0; skip < ROW_WIDTH; ++skip) {
            store_halves(shifted_down(h, skip), stored);
            std::string plain = text.substr(static_cast<size_t>(skip)) + std::string(static_cast<size_t>(skip), '\0');
            ASSERT_EQ(std::string(stored, ROW_WIDTH), plain) << "skip " << skip;
        }

        unsigned packed = 0;
        for (int i = 0; i < 8; ++i)
            packed |= static_cast<unsigned>(plain_code(static_cast<unsigned char>(text[i]))) << (2 * i);
        EXPECT_EQ(packed_codes(h), packed);
    }
}

// Outputs of the searches: the letters up to the first empty mark, less the
// first `skip`, and nothing of what follows the mark.
TEST(Words, CopyLettersFromStopsAtTheFirstEmptyMark)
{
    std::mt19937 draw(51);
    for (int round = 0; round < 2000; ++round) {
        std::string text = random_cell(draw);
        int length = oligo_length(text.data());
        for (int skip = 0; skip < ROW_WIDTH; ++skip) {
            char to[ROW_WIDTH];
            std::memset(to, 'Z', ROW_WIDTH);
            copy_letters_from(text.data(), skip, to);
            std::string plain(ROW_WIDTH, '\0');
            for (int i = skip; i < length; ++i)
                plain[static_cast<size_t>(i - skip)] = text[static_cast<size_t>(i)];
            ASSERT_EQ(std::string(to, ROW_WIDTH), plain) << "skip " << skip << " of " << length << " letters";
        }
    }
}

}  // namespace

#endif
