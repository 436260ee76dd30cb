// Reads a chain file: skips the header line and the white space after it,
// then takes the word's leading nucleotide letters into the chain buffer.
#include "chain_reader.h"

#include <cctype>
#include <cstdio>

#include "oligo.h"

namespace {

bool is_nucleotide(int c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

// How far the reader looks for the header's end and then for the word: an
// endless device such as /dev/zero has neither, and a chain file with more
// than 64 MiB before its chain is not one.
constexpr long LOOK_AHEAD = 64L << 20;

// Letters of the word after the header line. A file that ends before its
// first line break has no header and so no chain.
int take_chain(std::FILE *file, char *chain)
{
    long looked = 0;
    int c;
    do
        c = std::getc(file);
    while (c != EOF && c != '\n' && ++looked < LOOK_AHEAD);
    if (c != '\n')
        return 0;
    do
        c = std::getc(file);
    while (c != EOF && std::isspace(c) && ++looked < LOOK_AHEAD);

    // Only the leading run counts, so reading stops at its end: the rest of a
    // long word is never loaded.
    int n = 0;
    while (n < CHAIN_CAPACITY && is_nucleotide(c)) {
        chain[n++] = static_cast<char>(c);
        c = std::getc(file);
    }
    return n;
}

}  // namespace

int read_chain(const char *path, char *chain)
{
    std::FILE *file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    clear_chars(CHAIN_CAPACITY, chain);
    int n = take_chain(file, chain);
    // A directory opens but cannot be read: that is a file that cannot be
    // read, not an empty chain.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        clear_chars(CHAIN_CAPACITY, chain);
        return -1;
    }
    return n;
}
