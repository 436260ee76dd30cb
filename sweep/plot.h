// The sweep's plot: a gnuplot script (FILE.gp) with its data inside, and
// the SVG gnuplot draws from it.
#pragma once

#include <string>
#include <vector>

#include "summary.h"

// Mean compatibility (percent) and identity (0..1) of random chains against
// random chains of one length: what agreement by chance looks like.
struct ChanceLevel {
    int chain_length = 0;
    double compatibility = 0;
    double identity = 0;
};

// `pairs` pairs of random chains of each length, drawn in the order of
// `lengths` from the project's generator seeded with `seed`.
std::vector<ChanceLevel> chance_levels(unsigned seed, const std::vector<int> &lengths, int pairs);

// The script: a panel of identity and one of compatibility against the
// error percentage for each chain length, a line with its 95 % confidence
// band for each library, percentage of negative errors (the colours) and
// method (the line styles), the chance level a faint line in each panel,
// and one legend below. It draws to standard output, so it names no file.
std::string plot_script(const std::vector<GroupSummary> &groups, const std::vector<ChanceLevel> &chance,
                        const std::string &svg_name);

// The script's name beside the plot: FILE.svg gives FILE.gp.
std::string script_path(const std::string &svg_path);

// Writes the script, then has gnuplot draw the SVG. Returns 0, or 1 with
// `error` set (gnuplot missing, failing, or a file that cannot be written);
// the SVG appears only when gnuplot succeeded.
int make_plot(const std::string &svg_path, const std::vector<GroupSummary> &groups,
              const std::vector<ChanceLevel> &chance, std::string &error);
