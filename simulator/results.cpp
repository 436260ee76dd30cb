// The repetitions: each sequenced chain is scored against the chain read,
// shown, and appended to the results file, which ends with the chain read.
#include "results.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <signal.h>
#endif

#include "compatibility.h"
#include "console.h"
#include "sequencing.h"

namespace {

const char FILE_FAILED[] = "Error during opening the file!\n";

// The longest text written to the results file at once: an entry whose
// header has the largest repetition number and whose chain is as long as a
// chain can be, or the chain read with its heading.
constexpr int ENTRY_HEAD_ROOM = 32;   // "Sequenced DNA[%d]: " for any int
constexpr int ENTRY_TAIL_ROOM = 32;   // line break, then "Compatibility: %.2f%%\n" for 0 to 100
constexpr int PERCENT_ROOM = 8;       // "%.2f" of 0 to 100, its end mark included
constexpr int ENTRY_ROOM = ENTRY_HEAD_ROOM + CHAIN_CAPACITY + ENTRY_TAIL_ROOM;
constexpr char CHAIN_HEADING[] = "Read DNA chain: \n";
static_assert(sizeof CHAIN_HEADING - 1 + CHAIN_CAPACITY + 2 <= ENTRY_ROOM, "the chain read fits one write");

// The chain read on the console: a blank after every 15 letters and a line
// break after every 60, between "Read:\n" and "\n\n".
constexpr char LISTING_HEADING[] = "Read:\n";
constexpr int LISTING_ROOM = sizeof LISTING_HEADING - 1 + CHAIN_CAPACITY + CHAIN_CAPACITY / 15 + CHAIN_CAPACITY / 60 + 2;

// Texts are built here before they are written, so each reaches its file in
// one write. They live for one call of run_repetitions, like the stream
// buffer of the results file, which holds a whole entry: the flush after
// each entry then hands the entry to the system at once, and a run killed
// at any moment leaves only whole entries behind.
struct ResultsText {
    char entry[ENTRY_ROOM];
    char stream_buffer[ENTRY_ROOM];
    char listing[LISTING_ROOM];
};

// Letters of the sequenced chain that are shown and saved: up to the chain
// read's length, and no further than its first empty mark.
int shown_letters(const WorkArea &area)
{
    int n = 0;
    while (n < area.chain_length && area.sequenced[n] != EMPTY_MARK)
        ++n;
    return n;
}

// The entry of the current repetition: "Sequenced DNA[k]: ", the letters, a
// line break, then the compatibility line with `percent` ("%.2f" of the
// value). Returns its length; *shown gets the length of its first line,
// which the console shows as well.
int format_entry(const WorkArea &area, const char *percent, char *entry, int *shown)
{
    int n = std::snprintf(entry, ENTRY_HEAD_ROOM, "Sequenced DNA[%d]: ", area.repetition + 1);
    int letters = shown_letters(area);
    std::memcpy(entry + n, area.sequenced, static_cast<size_t>(letters));
    n += letters;
    entry[n++] = '\n';
    *shown = n;
    n += std::snprintf(entry + n, ENTRY_TAIL_ROOM, "Compatibility: %s%%\n", percent);
    return n;
}

// The chain read in the file: its heading, the chain in one line, "\n\n".
int format_chain(const WorkArea &area, char *text)
{
    int n = sizeof CHAIN_HEADING - 1;
    std::memcpy(text, CHAIN_HEADING, static_cast<size_t>(n));
    std::memcpy(text + n, area.chain, static_cast<size_t>(area.chain_length));
    n += area.chain_length;
    text[n++] = '\n';
    text[n++] = '\n';
    return n;
}

// The chain read on the console, counted with the listing counter of the
// work area: a blank after every 15th letter, a line break after every 60th,
// when the counter starts again.
int format_listing(WorkArea &area, char *text)
{
    int n = sizeof LISTING_HEADING - 1;
    std::memcpy(text, LISTING_HEADING, static_cast<size_t>(n));
    for (int i = 0; i < area.chain_length; ++i) {
        ++area.listed;
        text[n++] = area.chain[i];
        if (area.listed % 15 == 0)
            text[n++] = ' ';
        if (area.listed % 60 == 0) {
            text[n++] = '\n';
            area.listed = 0;
        }
    }
    text[n++] = '\n';
    text[n++] = '\n';
    return n;
}

void show(const char *text, int length)
{
    std::fwrite(text, 1, static_cast<size_t>(length), stdout);
}

// The results file for the rest of the run, with a buffer that holds the
// longest text written to it. Null when it cannot be opened.
std::FILE *open_results(char *stream_buffer)
{
    std::FILE *file = std::fopen(RESULTS_FILE, "a");
    // Should the buffer be refused, the text still arrives, only perhaps in
    // more than one write.
    if (file != nullptr)
        std::setvbuf(file, stream_buffer, _IOFBF, ENTRY_ROOM);
    return file;
}

// One write is not enough by itself: a signal that ends the program stops a
// write at the end of the page of the file it has reached, so an entry that
// crosses a page would be cut. While the results file is open, the ending
// signals that would kill the program are caught instead: outside a write
// the catcher ends the program at once, as the signal would have; inside
// one it only notes the signal, which ends the program as soon as the write
// is done. This costs nothing per entry, where holding the signals back
// around each write would cost two system calls. (SIGKILL cannot be
// caught; Windows ends a process from outside without a signal to catch.)
#ifdef _WIN32
struct EndingSignals {
};
void catch_ending_signals(EndingSignals *) {}
void release_ending_signals(const EndingSignals *) {}
void begin_entry_write() {}
void end_entry_write() {}
#else
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int ENDING_SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

volatile std::sig_atomic_t writing_entry = 0;
volatile std::sig_atomic_t noted_signal = 0;

void end_by(int signal_number)
{
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);  // delivered once the catcher returns
}

extern "C" void catch_ending(int signal_number)
{
    if (writing_entry)
        noted_signal = signal_number;
    else
        end_by(signal_number);
}

struct EndingSignals {
    struct sigaction before[ENDING_SIGNAL_COUNT];
};

// A signal the program was started with ignored stays ignored.
void catch_ending_signals(EndingSignals *saved)
{
    struct sigaction catcher {};
    catcher.sa_handler = catch_ending;
    sigemptyset(&catcher.sa_mask);
    catcher.sa_flags = SA_RESTART;
    for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
        sigaction(ENDING_SIGNALS[i], nullptr, &saved->before[i]);
        if (saved->before[i].sa_handler == SIG_DFL)
            sigaction(ENDING_SIGNALS[i], &catcher, nullptr);
    }
}

void release_ending_signals(const EndingSignals *saved)
{
    for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &saved->before[i], nullptr);
}

void begin_entry_write()
{
    writing_entry = 1;
}

void end_entry_write()
{
    writing_entry = 0;
    if (noted_signal != 0)
        end_by(noted_signal);
}
#endif

// Writes `text` with one flush; false when any of it was lost. A full disk
// often shows only at the flush.
bool append_text(std::FILE *file, const char *text, int length)
{
    begin_entry_write();
    bool written = std::fwrite(text, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) &&
                   std::fflush(file) == 0 && std::ferror(file) == 0;
    end_entry_write();
    return written;
}

// Closes the results file; false when it failed. Everything was flushed
// before, and checked then, because a C library need not report from fclose
// the failure of its own last flush (the Windows one under wine does not).
bool close_results(std::FILE *file)
{
    return std::fclose(file) == 0;
}

// Empties the results file, so that it holds this run's results only.
// Returns -1 when it cannot be emptied yet still takes appends (an
// append-only file): this run's entries would follow an earlier run's and
// pass for its own. A file that takes neither fails at the first entry.
int empty_results()
{
    if (std::FILE *file = std::fopen(RESULTS_FILE, "w")) {
        std::fclose(file);
        return 0;
    }
    if (std::FILE *file = std::fopen(RESULTS_FILE, "a")) {
        std::fclose(file);
        return -1;
    }
    return 0;
}

// One repetition's entry: on the console after its compatibility line, then
// in the file. False when the file lost the entry.
bool save_entry(WorkArea &area, const char *percent, ResultsText &text, std::FILE *file)
{
    int shown = 0;
    int length = format_entry(area, percent, text.entry, &shown);
    show(text.entry, shown);
    return append_text(file, text.entry, length);
}

// The chain read: one unbroken line in the file; on the console in groups
// of 15 letters, four groups to a line.
bool save_chain(WorkArea &area, ResultsText &text, std::FILE *file)
{
    show(text.listing, format_listing(area, text.listing));
    return append_text(file, text.entry, format_chain(area, text.entry));
}

// A run that failed: its message and pause, then the results file closed
// when it was opened (what could be kept of it is flushed already).
int abandon_results(const char *message, int status, WorkArea &area, std::FILE *file)
{
    int ended = stop_run(message, 1, &area.pause, status);
    if (file != nullptr)
        std::fclose(file);
    return ended;
}

// The repetitions and the chain read, with the results file opened for
// appending at the first entry and kept open to the end: every entry is
// flushed as it is written, so a failure shows at the entry it belongs to,
// and the entries written stay when a later one fails.
int save_results(WorkArea &area, ResultsText &text)
{
    std::FILE *file = nullptr;
    for (area.repetition = 0; area.repetition < area.repetitions; ++area.repetition) {
        clear_chars(CHAIN_CAPACITY, area.sequenced);
        if (sequence_once(area.repetition, area.joined_count, area.joined, area.sequenced, area.search_index,
                          &area.walk_states) == -1)
            return abandon_results("Error during sequencing DNA !\nProgram aborted.\n", 0, area, file);
        area.compatibility = compatibility(area.chain_length, area.chain, area.sequenced);
        // "%.2f" once, for the console and the file alike.
        char percent[PERCENT_ROOM];
        std::snprintf(percent, sizeof percent, "%.2f", area.compatibility);
        std::printf("Compatibility[%d]: %s%%\n", area.repetition + 1, percent);
        if (file == nullptr)
            file = open_results(text.stream_buffer);
        if (file == nullptr || !save_entry(area, percent, text, file))
            return abandon_results(FILE_FAILED, -1, area, file);
    }

    pause_reads(2, &area.pause);
    std::printf("Saving results...\n");
    if (!save_chain(area, text, file))
        return abandon_results(FILE_FAILED, -1, area, file);
    if (!close_results(file))
        return stop_run(FILE_FAILED, 1, &area.pause, -1);
    std::printf("\nPress any key... ");
    pause_read(&area.pause);
    return 0;
}

}  // namespace

int run_repetitions(WorkArea &area)
{
    std::printf("Sequencing DNA from randomized oligonulcleotide library...\n");
    if (empty_results() == -1)
        return stop_run(FILE_FAILED, 1, &area.pause, -1);

    ResultsText text;
    EndingSignals saved;
    catch_ending_signals(&saved);
    int status = save_results(area, text);
    release_ending_signals(&saved);
    return status;
}
