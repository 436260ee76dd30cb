// Formatted console reads, one character at a time so that every read is
// bounded and nothing typed is lost or read twice.
#include "console.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace {

int skip_space()
{
    int c;
    do
        c = std::getchar();
    while (c != EOF && std::isspace(c));
    return c;
}

}  // namespace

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
    // Accumulate as a negative number, which has room for INT_MIN.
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

void pause_read(char *pause)
{
    std::fflush(stdout);
    int c = std::getchar();
    if (c != EOF)
        *pause = static_cast<char>(c);
}

void pause_reads(int count, char *pause)
{
    for (int i = 0; i < count; ++i)
        pause_read(pause);
}

int stop_run(const char *message, int pauses, char *pause, int status)
{
    std::fputs(message, stdout);
    pause_reads(pauses, pause);
    return status;
}
