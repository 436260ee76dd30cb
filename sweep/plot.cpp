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

// One line of the plot: a chain length, a library, a percentage of
// negative errors and a method, its points against the percentage of
// positive errors.
struct Series {
    int chain_length;
    int library;
    int negative_percent;
    int method;
    std::string library_label;
    const RebuildMethod *rebuild;
    // The same tables: the methods of one design share its colour.
    bool same_tables(const Series &o) const
    {
        return chain_length == o.chain_length && library == o.library && negative_percent == o.negative_percent;
    }
    bool operator==(const Series &o) const { return same_tables(o) && method == o.method; }
};

// Each series' colour: one per design, numbered in the order the designs
// first come.
std::vector<int> design_colours(const std::vector<Series> &series)
{
    std::vector<int> colours;
    int designs = 0;
    for (std::size_t i = 0; i < series.size(); ++i) {
        std::size_t j = 0;
        while (!series[j].same_tables(series[i]))
            ++j;
        colours.push_back(j < i ? colours[j] : ++designs);
    }
    return colours;
}

Series series_of(const GroupSummary &g)
{
    return {g.chain_length, g.library, g.negative_percent, g.method, g.library_label,
            g.rebuild != nullptr ? g.rebuild : hybridex_rebuild_method()};
}

// The series' points: the percentage, then mean, low and high of
// identity, then of compatibility, all in percent.
std::string data_block(const std::vector<GroupSummary> &groups, const Series &series, const std::string &name)
{
    std::string block = name + " << EOD\n";
    for (const GroupSummary &g : groups) {
        if (!(series_of(g) == series))
            continue;
        block += std::to_string(g.error_percent) + " " + percent(g.identity.mean) + " " +
                 percent(g.identity.ci_low) + " " + percent(g.identity.ci_high) + " " +
                 fixed(g.compatibility.mean, 4) + " " + fixed(g.compatibility.ci_low, 4) + " " +
                 fixed(g.compatibility.ci_high, 4) + "\n";
    }
    return block + "EOD\n";
}

// The names a series' title needs beside its chain length.
struct Naming {
    bool library = false, negative = false, method = false;
};

// "61 letters", with the library, the negative errors and the method named
// once the sweep has more than hybridex's one kind of table and rebuild.
std::string series_title(const Series &series, const Naming &naming)
{
    std::string title = std::to_string(series.chain_length) + " letters";
    if (naming.library)
        title += ", " + series.library_label;
    if (naming.negative)
        title += ", " + std::to_string(series.negative_percent) + " % negative";
    if (naming.method)
        title += ", " + std::string(series.rebuild->name);
    return title;
}

// "Rebuilding chains by A, by B and by C": the methods the groups hold, in
// the order of the table of methods (hybridex's alone when none).
std::string plot_title(const std::vector<GroupSummary> &groups)
{
    std::vector<const char *> phrases;
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m)
        for (const GroupSummary &g : groups)
            if (series_of(g).rebuild == m) {
                phrases.push_back(m->plot_phrase);
                break;
            }
    if (phrases.empty())
        phrases.push_back(hybridex_rebuild_method()->plot_phrase);
    std::string title = "Rebuilding chains";
    for (std::size_t i = 0; i < phrases.size(); ++i)
        title += std::string(i == 0 ? "" : i + 1 == phrases.size() ? " and" : ",") + " by " + phrases[i];
    return title;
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
    std::vector<Series> series;
    int low = 100, high = 0;
    Naming naming;
    for (const GroupSummary &g : groups) {
        if (std::find(series.begin(), series.end(), series_of(g)) == series.end())
            series.push_back(series_of(g));
        low = std::min(low, g.error_percent);
        high = std::max(high, g.error_percent);
        naming.library = naming.library || g.library != groups.front().library || g.library_label != "isothermal" ||
                         g.temperatures != "30,32";
        naming.negative = naming.negative || g.negative_percent != groups.front().negative_percent ||
                          g.negative_percent != 0;
        naming.method = naming.method || g.method != groups.front().method || !series_of(g).rebuild->hybridex_own;
    }
    if (low == high)
        high = low + 1;
    std::string s;
    s += "# Rebuilt chains against the chains read: mean identity (solid) and mean\n"
         "# positional compatibility (dashed) against the percentage of positive\n"
         "# errors, one colour per chain length (and library and percentage of\n"
         "# negative errors), with 95 % confidence bands of the mean; the path\n"
         "# through the graph, beside the walks, in dash-dots with triangles;\n"
         "# dotted lines are random chains against random chains.\n"
         "# Written by hybridex-sweep. Restyle it and draw it again with:\n"
         "#   gnuplot " + comment_safe(script_path(svg_name)) + " > " + comment_safe(svg_name) + "\n";
    s += "set terminal svg size 960,760 dynamic noenhanced font 'Sans,12' background rgb 'white'\n"
         "set datafile commentschars '#'\n"
         "set title '" + plot_title(groups) + "'\n"
         "set xlabel 'positive errors (% of the chain length)'\n"
         "set ylabel 'agreement with the chain read (%)'\n"
         "set xrange [" + std::to_string(low) + ":" + std::to_string(high) + "]\n"
         "set yrange [0:100]\n"
         "set grid\n"
         "set key below\n"
         "set style fill transparent solid 0.15 noborder\n";
    for (std::size_t i = 0; i < series.size(); ++i)
        s += data_block(groups, series[i], "$series_" + std::to_string(i + 1));
    s += "plot \\\n";
    std::vector<int> chance_drawn;
    std::vector<int> colours = design_colours(series);
    for (std::size_t i = 0; i < series.size(); ++i) {
        std::string data = "$series_" + std::to_string(i + 1);
        std::string colour = " lc " + std::to_string(colours[i]);
        std::string title = series_title(series[i], naming);
        // Each method's own points and dashes, from the table of methods.
        std::string identity_line = series[i].rebuild->identity_style;
        std::string compatibility_line = series[i].rebuild->compatibility_style;
        s += "  " + data + " using 1:3:4 with filledcurves" + colour + " notitle, \\\n";
        s += "  " + data + " using 1:2 with linespoints lw 2" + identity_line + colour + " title 'identity, " +
             comment_safe(title) + "', \\\n";
        s += "  " + data + " using 1:6:7 with filledcurves" + colour + " notitle, \\\n";
        s += "  " + data + " using 1:5 with linespoints lw 2" + compatibility_line + colour +
             " title 'compatibility, " + comment_safe(title) + "', \\\n";
        // The chance levels depend on the length alone: drawn once, in the
        // colour of its length's first series.
        int length = series[i].chain_length;
        if (std::find(chance_drawn.begin(), chance_drawn.end(), length) != chance_drawn.end())
            continue;
        chance_drawn.push_back(length);
        std::string letters = std::to_string(length) + " letters";
        for (const ChanceLevel &c : chance) {
            if (c.chain_length != length)
                continue;
            s += "  " + percent(c.identity) + " with lines dt 3" + colour + " title 'identity by chance, " + letters +
                 "', \\\n";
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
