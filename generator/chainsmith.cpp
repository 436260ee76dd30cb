// chainsmith: asks for a length and a filename, draws a random chain and
// saves it in the layout hybridex reads: a header line, the chain as one
// word, an empty line.
#include "chainsmith.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "gen_random.h"
#include "key_wait.h"

namespace {

std::time_t fixed_time = -1;

// The one place chainsmith reads the time.
std::time_t generator_clock_now()
{
    return fixed_time >= 0 ? fixed_time : std::time(nullptr);
}

#ifdef _WIN32
// A console program started without one of its standard handles has no
// stream behind it, which _fileno shows as a negative number; the stream is
// given the null device instead.
void open_standard_descriptors()
{
    if (_fileno(stdin) < 0)
        std::freopen("NUL", "r", stdin);
    if (_fileno(stdout) < 0)
        std::freopen("NUL", "w", stdout);
    if (_fileno(stderr) < 0)
        std::freopen("NUL", "w", stderr);
}
#else
// Descriptors 0, 1 and 2 opened on the null device where they are closed,
// so that the chain file never takes one (on descriptor 1 it would receive
// the console). The lowest free descriptor is the one just found closed.
void open_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int null_device = open("/dev/null", O_RDWR);
        if (null_device >= 0 && null_device != fd) {
            dup2(null_device, fd);
            close(null_device);
        }
    }
}
#endif

// Console reads with the rules of "%s" and "%d", one character at a time so
// that every read is bounded. Standard output is flushed first, so that a
// program driving this one through a pipe sees each prompt before it answers.

bool input_cut = false;  // an answer ran past its bound: what follows counts as the end of input
long answer_taken = 0;   // characters the current answer has taken

// The next character of the answer being read: EOF at the end of input, and
// from the moment the answer has taken GEN_ANSWER_LOOK_AHEAD characters on.
int next_char()
{
    if (input_cut)
        return EOF;
    if (answer_taken >= GEN_ANSWER_LOOK_AHEAD) {
        input_cut = true;
        return EOF;
    }
    ++answer_taken;
    return std::getchar();
}

int skip_space()
{
    answer_taken = 0;
    int c;
    do
        c = next_char();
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
    for (; c != EOF && !std::isspace(c); c = next_char()) {
        if (n < room - 1)
            word[n++] = static_cast<char>(c);
        else
            fits = false;
    }
    if (c != EOF)
        std::ungetc(c, stdin);  // "%s" leaves the white space that ended the word
    word[n] = '\0';
    return fits && !input_cut ? 1 : -1;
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
        c = next_char();
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF)
            std::ungetc(c, stdin);
        return 0;
    }
    // Accumulated as a negative number, which has room for INT_MIN.
    long long n = 0;
    bool fits = true;
    for (; c != EOF && std::isdigit(c); c = next_char()) {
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
    // A number cut at the bound is not the number typed, even when its
    // digits so far fit (an endless run of zeros).
    if (!fits || input_cut)
        return -1;
    *value = static_cast<int>(n);
    return 1;
}

// The key that ends the program; none is waited for once the input has
// ended at a cut answer.
void wait_for_key()
{
    if (input_cut)
        std::fflush(stdout);
    else
        wait_key();
}

int stop(const char *message)
{
    std::fputs(message, stdout);
    wait_for_key();
    return -1;
}

// Shows the chain and writes the file's three lines, formatted first so
// that they reach the file in one write. Returns 0 when every byte reached
// the file, -1 when the write, the flush or the close failed.
int save_chain(std::FILE *file, const char *chain)
{
    constexpr char HEADER[] = "Generated DNA chain: \n";
    char text[sizeof HEADER - 1 + GEN_CHAIN_ROOM + 2];
    int length = 0;
    while (length < GEN_CHAIN_ROOM && chain[length] != GEN_EMPTY)
        ++length;
    std::printf("Generated:\n\n");
    std::fwrite(chain, 1, static_cast<size_t>(length), stdout);

    std::memcpy(text, HEADER, sizeof HEADER - 1);
    std::memcpy(text + sizeof HEADER - 1, chain, static_cast<size_t>(length));
    size_t n = sizeof HEADER - 1 + static_cast<size_t>(length);
    text[n++] = '\n';
    text[n++] = '\n';
    bool written = std::fwrite(text, 1, n, file) == n;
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

namespace {

int chainsmith_dialogue()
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
    wait_for_key();
    return 0;
}

}  // namespace

int run_chainsmith()
{
    open_standard_descriptors();
    input_cut = false;
    int status = chainsmith_dialogue();
    // The file is saved by now: only the status tells that what the user was
    // meant to read was lost.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fputs("chainsmith: the console output could not be written\n", stderr);
        status = -1;
    }
    return status;
}

void chainsmith_fix_clock(std::time_t seconds)
{
    fixed_time = seconds;
}
