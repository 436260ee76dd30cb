// chainsmith's formatted console reads, one character at a time so that
// every read is bounded and nothing typed is lost or read twice; the
// standard descriptors made safe before the chain file is opened.
#include "gen_console.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "key_wait.h"

namespace {

bool input_cut = false;  // an answer ran past its bound: what follows counts as the end of input
long answer_taken = 0;   // characters the current answer has taken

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
// Each closed one of 0, 1, 2 in turn: the lowest free descriptor is the one
// just found closed, so the null device lands on it.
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

void begin_answer()
{
    answer_taken = 0;
}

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
    int c;
    do
        c = next_char();
    while (c != EOF && std::isspace(c));
    return c;
}

}  // namespace

void gen_open_console()
{
    open_standard_descriptors();
    input_cut = false;
}

bool gen_console_output_lost()
{
    bool flushed = std::fflush(stdout) == 0;
    return !flushed || std::ferror(stdout) != 0;
}

int gen_read_word(char *word, int room)
{
    std::fflush(stdout);
    begin_answer();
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

int gen_read_int(int *value)
{
    std::fflush(stdout);
    begin_answer();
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

void gen_wait_for_key()
{
    if (input_cut)
        std::fflush(stdout);
    else
        wait_key();
}

int gen_stop_run(const char *message)
{
    std::fputs(message, stdout);
    gen_wait_for_key();
    return -1;
}
