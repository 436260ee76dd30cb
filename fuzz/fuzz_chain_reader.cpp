// Fuzz target: any bytes as a chain file, read by read_chain. The result must
// be the word's leading run of nucleotide letters after the header line, at
// most 5000 of them, followed by empty marks, and nothing outside the chain
// buffer may be touched.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chain_reader.h"
#include "guarded.h"
#include "oligo.h"
#include "scratch.h"

namespace {

bool is_nucleotide(int c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

// What the reader should return for these bytes, or -2 for a file without a
// header line, where an empty chain and -1 are both acceptable.
int expected_length(const std::uint8_t *data, std::size_t size, std::size_t *start)
{
    std::size_t i = 0;
    while (i < size && data[i] != '\n')
        ++i;
    if (i == size)
        return -2;
    ++i;
    while (i < size && std::isspace(data[i]))
        ++i;
    *start = i;
    int n = 0;
    while (i < size && n < CHAIN_CAPACITY && is_nucleotide(data[i])) {
        ++i;
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string file = scratch::dir("fuzz_chain_reader") + "/chain.txt";
    scratch::write_bytes(file, data, size);

    static Guarded<CHAIN_CAPACITY> *chain = new Guarded<CHAIN_CAPACITY>;
    chain->arm('x');  // not an empty mark: the reader must clear the buffer itself
    int length = read_chain(file.c_str(), chain->data());
    FUZZ_CHECK(chain->intact());

    std::size_t start = 0;
    int expected = expected_length(data, size, &start);
    const char *letters = chain->data();
    if (expected == -2) {
        FUZZ_CHECK(length == 0 || length == -1);
        if (length == -1)
            return 0;
    } else {
        FUZZ_CHECK(length == expected);
    }
    FUZZ_CHECK(length >= 0 && length <= CHAIN_CAPACITY);
    for (int i = 0; i < length; ++i) {
        FUZZ_CHECK(is_nucleotide(letters[i]));
        FUZZ_CHECK(letters[i] == static_cast<char>(data[start + static_cast<std::size_t>(i)]));
    }
    for (int i = length; i < CHAIN_CAPACITY; ++i)
        FUZZ_CHECK(letters[i] == EMPTY_MARK);
    return 0;
}
