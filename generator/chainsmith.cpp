// chainsmith: asks for a length and a filename, draws a random chain and
// saves it in the layout hybridex reads: a header line, the chain as one
// word, an empty line.
#include "chainsmith.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

#include "gen_random.h"
#include "key_wait.h"

namespace {

std::time_t fixed_time = -1;

// The one place chainsmith reads the time.
std::time_t generator_clock_now()
{
    return fixed_time >= 0 ? fixed_time : std::time(nullptr);
}

// Console reads with the rules of "%s" and "%d", one character at a time so
// that every read is bounded. Standard output is flushed first, so that a
// program driving this one through a pipe sees each prompt before it answers.

int skip_space()
{
    int c;
    do
        c = std::getchar();
    while (c != EOF && std::isspace(c));
    return c;
}

// One word into `word` (room characters, end mark included). Returns 1 for a
// word, 0 at the end of input (word untouched), -1 for a word that did not
// fit: its first room-1 characters are kept and the rest is read past.
int read_word(char *word, int room)
{
    std::fflush(stdout);
    int c = skip_space();
    if (c == EOF)
        return 0;
    int n = 0;
    bool fits = true;
    for (; c != EOF && !std::isspace(c); c = std::getchar()) {
        if (n < room - 1)
            word[n++] = static_cast<char>(c);
        else
            fits = false;
    }
    if (c != EOF)
        std::ungetc(c, stdin);  // "%s" leaves the white space that ended the word
    word[n] = '\0';
    return fits ? 1 : -1;
}

// One integer. Returns 1 for a number, 0 when the input holds no number
// (value untouched, the offending character left waiting) or has ended, -1
// for a number that does not fit an int (value untouched).
int read_int(int *value)
{
    std::fflush(stdout);
    int c = skip_space();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getchar();
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF)
            std::ungetc(c, stdin);
        return 0;
    }
    // Accumulated as a negative number, which has room for INT_MIN.
    long long n = 0;
    bool fits = true;
    for (; c != EOF && std::isdigit(c); c = std::getchar()) {
        if (fits) {
            n = n * 10 - (c - '0');
            if (n < INT_MIN)
                fits = false;
        }
    }
    if (c != EOF)
        std::ungetc(c, stdin);
    if (!negative) {
        n = -n;
        if (n > INT_MAX)
            fits = false;
    }
    if (!fits)
        return -1;
    *value = static_cast<int>(n);
    return 1;
}

int stop(const char *message)
{
    std::fputs(message, stdout);
    wait_key();
    return -1;
}

// Shows the chain and writes the file's three lines. Returns 0 when every
// byte reached the file, -1 when any write, the flush or the close failed.
int save_chain(std::FILE *file, const char *chain)
{
    bool written = std::fprintf(file, "Generated DNA chain: \n") >= 0;
    std::printf("Generated:\n\n");
    for (int i = 0; written && i < GEN_CHAIN_ROOM && chain[i] != GEN_EMPTY; ++i) {
        std::putchar(chain[i]);
        written = std::fputc(chain[i], file) != EOF;
    }
    written = written && std::fprintf(file, "\n\n") >= 0;
    // A full disk often shows only when the buffer is flushed or closed.
    written = written && std::fflush(file) == 0;
    bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : -1;
}

}  // namespace

int generate_chain(int length, char *chain)
{
    for (int i = 0; i < GEN_CHAIN_ROOM; ++i)
        chain[i] = GEN_EMPTY;
    gen_random_seed(static_cast<unsigned>(generator_clock_now()));
    for (int i = 0; i < length && i < GEN_CHAIN_ROOM; ++i)
        chain[i] = GEN_ALPHABET[gen_random_next() % 4];
    return 0;
}

int run_chainsmith()
{
    char filename[GEN_NAME_ROOM] = {};  // stays empty when the input ends first
    char chain[GEN_CHAIN_ROOM];
    int length = 0;

    std::printf("\t\tDNA sequence generator\n\n");
    std::printf("Set length of the DNA chain: ");
    // A number too large for an int is out of range, not some other length.
    if (read_int(&length) == -1)
        length = 0;
    std::printf("Set filename for the DNA chain: ");
    bool name_fits = read_word(filename, GEN_NAME_ROOM) != -1;

    if (length <= 0 || length > GEN_CHAIN_ROOM)
        return stop("Wrong length of DNA chain !\n");
    // A cut name could replace some other file, so an overlong one is refused.
    if (!name_fits) {
        std::printf("Filename too long (at most %d characters)!\n", GEN_NAME_ROOM - 1);
        return stop("");
    }

    generate_chain(length, chain);
    std::FILE *file = std::fopen(filename, "w");
    if (file == nullptr)
        return stop("Error during opening the file!\n");
    if (save_chain(file, chain) == -1)
        return stop("\n\nError during writing the file!\n");

    std::printf("\n\nFile saved.\n");
    std::printf("Press any key... ");
    wait_key();
    return 0;
}

void chainsmith_fix_clock(std::time_t seconds)
{
    fixed_time = seconds;
}
