// Progress line drawn with a carriage return and padded over the last one.
#include "progress.h"

#include <cstdio>

// Draws a one-line status on standard error: update() drops calls that come too soon, line()
// builds the text from the average rate since construction, and the carriage return puts it over
// the last one. The width last drawn is shared, so that update() and clear() can blank what is
// left over. Back-dating the last draw by a second lets the first update() through at once.
Progress::Progress(bool shown, int tables, long long repetitions)
    : shown_(shown), tables_(tables), repetitions_(repetitions), start_(std::chrono::steady_clock::now()),
      drawn_(start_ - std::chrono::seconds(1))
{
}

std::string Progress::line(int tables_done, long long repetitions_done) const
{
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    double rate = seconds > 0 ? repetitions_done / seconds : 0;
    char text[160];
    if (rate > 0) {
        // Adding 0.5 rounds to the nearest second: 50 repetitions left at 4 a second give 12.5,
        // shown as 0:00:13.
        long long left = static_cast<long long>((repetitions_ - repetitions_done) / rate + 0.5);
        std::snprintf(text, sizeof text, "%d/%d tables, %.1f repetitions/s, %lld:%02lld:%02lld left", tables_done,
                      tables_, rate, left / 3600, left / 60 % 60, left % 60);
    } else {
        std::snprintf(text, sizeof text, "%d/%d tables", tables_done, tables_);
    }
    return text;
}

void Progress::update(int tables_done, long long repetitions_done)
{
    auto now = std::chrono::steady_clock::now();
    if (!shown_ || now - drawn_ < std::chrono::milliseconds(250))
        return;
    drawn_ = now;
    std::string text = line(tables_done, repetitions_done);
    std::size_t drawn = text.size();
    if (text.size() < width_)
        text.append(width_ - text.size(), ' ');
    // The width without padding, or the line could never shrink again.
    width_ = drawn;
    std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
}

void Progress::clear()
{
    if (!shown_ || width_ == 0)
        return;
    std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
    width_ = 0;
}

void Progress::finish(int tables_done, long long repetitions_done)
{
    if (!shown_)
        return;
    // Back-dated so that update() cannot drop the final state.
    drawn_ = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    update(tables_done, repetitions_done);
    std::fprintf(stderr, "\n");
}
