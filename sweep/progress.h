// The progress line on standard error: tables done of all, repetitions per
// second and the time left, redrawn in place. Shown only on a terminal.
#pragma once

#include <chrono>
#include <string>

class Progress {
public:
    Progress(bool shown, int tables, long long repetitions);
    // Redraws at most a few times a second.
    void update(int tables_done, long long repetitions_done);
    // Clears the line, so that a message can take its place.
    void clear();
    // The last state, left on its own line.
    void finish(int tables_done, long long repetitions_done);

private:
    std::string line(int tables_done, long long repetitions_done) const;
    bool shown_;
    int tables_;
    long long repetitions_;
    std::chrono::steady_clock::time_point start_, drawn_;
    std::size_t width_ = 0;
};
