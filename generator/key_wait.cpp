// Key wait: on a POSIX terminal it is put in non-canonical mode without echo
// for one read(2), and every way out of the wait puts its settings back; a
// Windows console gives one key through the console runtime.
#include "key_wait.h"

#include <cstdio>

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <conio.h>
#include <windows.h>

void wait_key()
{
    std::fflush(stdout);
    // Only a console has a mode; redirected input is read as on POSIX.
    DWORD mode;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))
        _getch();  // one key, no echo, no Enter; Ctrl-C comes back as a key
    else
        std::getchar();
}

#else

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The signals that end a program waiting at a console by default.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int ENDING_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

// The settings to put back; a signal handler reads them, so they live here.
struct termios saved_settings;

// Puts the terminal back as it was and lets the signal end the program as it
// would have without us. The signal is blocked while its handler runs, so the
// re-raised one is taken, with the default action, as soon as this returns.
extern "C" void restore_and_reraise(int signal_number)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);
}

void wait_on_terminal()
{
    if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
        std::getchar();  // not a terminal we can set: an ordinary read will do
        return;
    }

    struct sigaction handler {};
    handler.sa_handler = restore_and_reraise;
    sigemptyset(&handler.sa_mask);
    struct sigaction previous[ENDING_COUNT];
    for (int i = 0; i < ENDING_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &handler, &previous[i]);

    struct termios raw = saved_settings;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
        // Straight from the descriptor: whatever stdio still holds of the
        // answers (the line break after the filename) must not count as the
        // key.
        char key;
        ssize_t got;
        do
            got = read(STDIN_FILENO, &key, 1);
        while (got < 0 && errno == EINTR);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    } else {
        std::getchar();  // the mode could not be set: wait for a line instead
    }

    for (int i = 0; i < ENDING_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &previous[i], nullptr);
}

}  // namespace

void wait_key()
{
    std::fflush(stdout);
    if (isatty(STDIN_FILENO))
        wait_on_terminal();
    else
        std::getchar();
}

#endif
