// The plot script and the gnuplot run that draws it.
#include "plot.h"

#include <algorithm>

#include "chain_source.h"
#include "csv.h"
#include "measures.h"
#include "output_file.h"
#include "platform.h"
#include "results.h"

namespace {

// A name as it may stand in a script comment: a line break in it would
// end the comment and start a command.
std::string comment_safe(std::string name)
{
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return name;
}

std::string percent(double value)
{
    return fixed(100 * value, 4);
}

// One chain length's points: the percentage, then mean, low and high of
// identity, then of compatibility, all in percent.
std::string data_block(const std::vector<GroupSummary> &groups, int length)
{
    std::string block = "$length_" + std::to_string(length) + " << EOD\n";
    for (const GroupSummary &g : groups) {
        if (g.chain_length != length)
            continue;
        block += std::to_string(g.error_percent) + " " + percent(g.identity.mean) + " " +
                 percent(g.identity.ci_low) + " " + percent(g.identity.ci_high) + " " +
                 fixed(g.compatibility.mean, 4) + " " + fixed(g.compatibility.ci_low, 4) + " " +
                 fixed(g.compatibility.ci_high, 4) + "\n";
    }
    return block + "EOD\n";
}

}  // namespace

std::vector<ChanceLevel> chance_levels(unsigned seed, const std::vector<int> &lengths, int pairs)
{
    std::vector<ChanceLevel> levels;
    for (int length : lengths) {
        ChanceLevel level;
        level.chain_length = length;
        std::vector<Chain> drawn = random_chains(seed, 2 * pairs, {length});
        for (int p = 0; p < pairs; ++p) {
            const std::string &a = drawn[2 * p].letters, &b = drawn[2 * p + 1].letters;
            level.compatibility += compatibility(length, a.c_str(), b.c_str());
            level.identity += 1.0 - static_cast<double>(edit_distance(a, b)) / length;
        }
        level.compatibility /= pairs;
        level.identity /= pairs;
        levels.push_back(level);
    }
    return levels;
}

std::string script_path(const std::string &svg_path)
{
    return svg_path.substr(0, svg_path.size() - 4) + ".gp";
}

std::string plot_script(const std::vector<GroupSummary> &groups, const std::vector<ChanceLevel> &chance,
                        const std::string &svg_name)
{
    std::vector<int> lengths;
    int low = 100, high = 0;
    for (const GroupSummary &g : groups) {
        if (std::find(lengths.begin(), lengths.end(), g.chain_length) == lengths.end())
            lengths.push_back(g.chain_length);
        low = std::min(low, g.error_percent);
        high = std::max(high, g.error_percent);
    }
    if (low == high)
        high = low + 1;
    std::string s;
    s += "# Rebuilt chains against the chains read: mean identity (solid) and mean\n"
         "# positional compatibility (dashed) against the percentage of positive\n"
         "# errors, one colour per chain length, with 95 % confidence bands of the\n"
         "# mean; dotted lines are random chains against random chains.\n"
         "# Written by hybridex-sweep. Restyle it and draw it again with:\n"
         "#   gnuplot " + comment_safe(script_path(svg_name)) + " > " + comment_safe(svg_name) + "\n";
    s += "set terminal svg size 960,760 dynamic noenhanced font 'Sans,12' background rgb 'white'\n"
         "set datafile commentschars '#'\n"
         "set title 'Rebuilding chains by overlap walks'\n"
         "set xlabel 'positive errors (% of the chain length)'\n"
         "set ylabel 'agreement with the chain read (%)'\n"
         "set xrange [" + std::to_string(low) + ":" + std::to_string(high) + "]\n"
         "set yrange [0:100]\n"
         "set grid\n"
         "set key below\n"
         "set style fill transparent solid 0.15 noborder\n";
    for (int length : lengths)
        s += data_block(groups, length);
    s += "plot \\\n";
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        std::string data = "$length_" + std::to_string(lengths[i]);
        std::string colour = " lc " + std::to_string(i + 1);
        std::string letters = std::to_string(lengths[i]) + " letters";
        s += "  " + data + " using 1:3:4 with filledcurves" + colour + " notitle, \\\n";
        s += "  " + data + " using 1:2 with linespoints lw 2 pt 7" + colour + " title 'identity, " + letters +
             "', \\\n";
        s += "  " + data + " using 1:6:7 with filledcurves" + colour + " notitle, \\\n";
        s += "  " + data + " using 1:5 with linespoints lw 2 pt 5 dt 2" + colour + " title 'compatibility, " +
             letters + "', \\\n";
        for (const ChanceLevel &c : chance) {
            if (c.chain_length != lengths[i])
                continue;
            s += "  " + percent(c.identity) + " with lines dt 3" + colour + " title 'identity by chance, " +
                 letters + "', \\\n";
            s += "  " + fixed(c.compatibility, 4) + " with lines dt 3 lw 2" + colour +
                 " title 'compatibility by chance, " + letters + "', \\\n";
        }
    }
    s.resize(s.size() - 4);  // the last ", \\\n"
    return s + "\n";
}

int make_plot(const std::string &svg_path, const std::vector<GroupSummary> &groups,
              const std::vector<ChanceLevel> &chance, std::string &error)
{
    std::string gp = script_path(svg_path);
    std::string svg_name = svg_path.substr(svg_path.find_last_of("/\\") + 1);
    OutputFile script;
    if (!script.open(gp, error))
        return 1;
    script.write(plot_script(groups, chance, svg_name));
    if (!script.commit(error))
        return 1;

    OutputFile svg;
    if (!svg.open(svg_path, error))
        return 1;
    // A name that starts with '-' would be read as an option.
    std::string argument = gp[0] == '-' ? "./" + gp : gp;
    int status = run_program_to_file({"gnuplot", argument}, svg.writing_path());
    if (status == PROGRAM_NOT_FOUND) {
        error = "gnuplot was not found on PATH, so " + svg_path + " was not drawn; the data and " + gp +
                " are written. Install gnuplot (Debian: gnuplot-nox) and run: gnuplot " + gp + " > " + svg_path;
        return 1;
    }
    if (status != 0) {
        error = status == PROGRAM_NOT_STARTED ? "gnuplot could not be started"
                                              : "gnuplot failed on " + gp + " (status " + std::to_string(status) + ")";
        return 1;
    }
    return svg.commit(error) ? 0 : 1;
}
