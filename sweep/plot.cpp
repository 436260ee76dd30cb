// The plot script and the gnuplot run that draws it.
#include "plot.h"

#include <algorithm>
#include <functional>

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
    // The same kind of tables, whatever the length: one colour in every panel.
    bool same_design(const Series &o) const { return library == o.library && negative_percent == o.negative_percent; }
    bool operator==(const Series &o) const
    {
        return chain_length == o.chain_length && same_design(o) && method == o.method;
    }
};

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

// What a sweep's plot shows, gathered from its cells: the chain lengths
// (one panel each per measure), the designs (library and percentage of
// negative errors: one colour each) and the methods (one line style each),
// all in the order they first come.
struct Contents {
    std::vector<int> lengths;
    std::vector<Series> series;
    std::vector<Series> designs;  // a series of each design
    std::vector<const RebuildMethod *> methods;
    // hybridex's own kind of table and rebuild go unnamed.
    bool name_library = false, name_negative = false, name_method = false;
    int low = 100, high = 0;
};

template <typename T, typename Same>
void add_once(std::vector<T> &list, const T &item, Same same)
{
    if (std::find_if(list.begin(), list.end(), [&](const T &o) { return same(o, item); }) == list.end())
        list.push_back(item);
}

Contents contents_of(const std::vector<GroupSummary> &groups)
{
    Contents c;
    for (const GroupSummary &g : groups) {
        Series s = series_of(g);
        add_once(c.lengths, g.chain_length, std::equal_to<int>());
        add_once(c.series, s, std::equal_to<Series>());
        add_once(c.designs, s, [](const Series &a, const Series &b) { return a.same_design(b); });
        add_once(c.methods, s.rebuild, std::equal_to<const RebuildMethod *>());
        c.low = std::min(c.low, g.error_percent);
        c.high = std::max(c.high, g.error_percent);
        c.name_library = c.name_library || g.library != groups.front().library ||
                         g.library_label != "isothermal" || g.temperatures != "30,32";
        c.name_negative = c.name_negative || g.negative_percent != groups.front().negative_percent ||
                          g.negative_percent != 0;
        c.name_method = c.name_method || g.method != groups.front().method || !s.rebuild->hybridex_own;
    }
    if (c.low == c.high)
        c.high = c.low + 1;
    return c;
}

// "lmer:8, 20 % negative": what the legend says of a design's colour.
std::string design_label(const Series &design, const Contents &c)
{
    std::string label = c.name_library ? design.library_label : "";
    if (c.name_negative)
        label += (label.empty() ? "" : ", ") + std::to_string(design.negative_percent) + " % negative";
    return comment_safe(label);
}

// Colours that stay apart on white and for most colour-blind readers,
// taken in turn by the designs (and again from the first past the last).
const char *const COLOURS[] = {"#9400d3", "#009e73", "#56b4e9", "#e69f00", "#0072b2", "#e51e10", "#8c564b", "#707070"};

std::string design_colour(const Series &series, const Contents &c)
{
    std::size_t k = 0;
    while (!c.designs[k].same_design(series))
        ++k;
    return std::string(" lc rgb '") + COLOURS[k % (sizeof COLOURS / sizeof COLOURS[0])] + "'";
}

// The measures, a row of panels each: the name and the data columns of
// the mean and of its confidence band.
struct Measure {
    const char *name;
    int mean, low, high;
};
constexpr Measure MEASURES[] = {{"identity", 2, 3, 4}, {"compatibility", 5, 6, 7}};
constexpr int MEASURE_COUNT = sizeof MEASURES / sizeof MEASURES[0];

// The page in pixels. Panels sit at most three a row, each at least 200
// pixels wide; the shared legend below them, in rows of KEY_ROW pixels.
constexpr int WIDTH = 960, LEFT = 50, RIGHT = 20, COLUMN_GAP = 45, MAX_COLUMNS = 3;
constexpr int TOP = 95, PANEL_HEIGHT = 210, ROW_GAP = 100, BELOW_PANELS = 60, KEY_ROW = 22, KEY_COLUMNS = 3;
static_assert(WIDTH - LEFT - RIGHT - (MAX_COLUMNS - 1) * COLUMN_GAP >= MAX_COLUMNS * 200, "panels too narrow");
static_assert(MEASURE_COUNT == 2, "one length puts its measures side by side, in two columns");

// Where the panels go: one length shows its measures side by side; more
// make rows of identity panels over as many rows of compatibility panels,
// two a row for 2 and 4 lengths, three for the others.
struct Grid {
    int lengths, columns, rows_per_measure;
    int rows() const { return lengths == 1 ? 1 : MEASURE_COUNT * rows_per_measure; }
    int row(int measure, int length) const { return lengths == 1 ? 0 : measure * rows_per_measure + length / columns; }
    int column(int measure, int length) const { return lengths == 1 ? measure : length % columns; }
};

Grid grid_for(int lengths)
{
    int columns = lengths == 1 || lengths == 2 || lengths == 4 ? 2 : MAX_COLUMNS;
    return {lengths, columns, (lengths + columns - 1) / columns};
}

int panel_width(const Grid &grid)
{
    return (WIDTH - LEFT - RIGHT - (grid.columns - 1) * COLUMN_GAP) / grid.columns;
}

// A pixel on the page as gnuplot's screen coordinate, 0 to 1 from the
// left or from the bottom.
std::string screen(int pixels, int page)
{
    return "screen " + fixed(static_cast<double>(pixels) / page, 4);
}

// Margins that put the plotting area at these pixels, top down.
std::string place(int left, int right, int top, int bottom, int height)
{
    return "set lmargin at " + screen(left, WIDTH) + "\nset rmargin at " + screen(right, WIDTH) +
           "\nset tmargin at " + screen(height - top, height) + "\nset bmargin at " +
           screen(height - bottom, height) + "\n";
}

std::string chance_of(const std::vector<ChanceLevel> &chance, int length, int measure)
{
    for (const ChanceLevel &c : chance)
        if (c.chain_length == length)
            return measure == 0 ? percent(c.identity) : fixed(c.compatibility, 4);
    return "";
}

const char *const CHANCE_STYLE = "with lines dt 2 lw 2 lc rgb '#a0a0a0'";

// A panel: one measure of one chain length, each series of that length a
// line with its confidence band, over the chance level.
std::string panel(const Contents &c, const std::vector<ChanceLevel> &chance, int measure, std::size_t length_index,
                  const Grid &grid, int height)
{
    const Measure &m = MEASURES[measure];
    int length = c.lengths[length_index];
    int row = grid.row(measure, static_cast<int>(length_index));
    int column = grid.column(measure, static_cast<int>(length_index));
    int left = LEFT + column * (panel_width(grid) + COLUMN_GAP);
    int top = TOP + row * (PANEL_HEIGHT + ROW_GAP);
    std::string s = place(left, left + panel_width(grid), top, top + PANEL_HEIGHT, height);
    s += "set title '" + std::string(m.name) + ", " + std::to_string(length) + " letters'\nplot \\\n";
    std::string level = chance_of(chance, length, measure);
    if (!level.empty())
        s += "  " + level + " " + CHANCE_STYLE + " notitle, \\\n";
    std::string bands, lines;
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        if (c.series[i].chain_length != length)
            continue;
        std::string data = "$series_" + std::to_string(i + 1);
        std::string colour = design_colour(c.series[i], c);
        bands += "  " + data + " using 1:" + std::to_string(m.low) + ":" + std::to_string(m.high) +
                 " with filledcurves" + colour + " notitle, \\\n";
        lines += "  " + data + " using 1:" + std::to_string(m.mean) + " with linespoints lw 2" +
                 c.series[i].rebuild->line_style + colour + " notitle, \\\n";
    }
    s += bands + lines;
    s.resize(s.size() - 4);  // the last ", \\\n"
    return s + "\n";
}

// The legend's entries: a colour for each design and a line style for
// each method, where the sweep has more than one or names it (a single
// one lends the others its colour or its style), and the chance level.
std::vector<std::string> key_entries(const Contents &c)
{
    bool designs = c.designs.size() > 1 || c.name_library || c.name_negative;
    bool methods = c.methods.size() > 1 || c.name_method;
    std::vector<std::string> entries;
    if (designs)
        for (const Series &d : c.designs)
            entries.push_back(std::string(c.methods.size() == 1 ? "linespoints lw 2" : "lines lw 3") +
                              (c.methods.size() == 1 ? c.methods.front()->line_style : "") + design_colour(d, c) +
                              " title '" + design_label(d, c) + "'");
    if (methods)
        for (const RebuildMethod *m : c.methods) {
            std::string colour = c.designs.size() == 1 ? design_colour(c.designs.front(), c) : " lc 'black'";
            entries.push_back(std::string("linespoints lw 2") + m->line_style + colour + " title '" + m->name + "'");
        }
    if (!designs && !methods && !c.methods.empty())
        entries.push_back(std::string("linespoints lw 2") + c.methods.front()->line_style +
                          design_colour(c.designs.front(), c) + " title 'rebuilt chains'");
    entries.push_back(std::string(CHANCE_STYLE).substr(5) + " title 'two random chains'");
    return entries;
}

// The legend's rows, filled column by column: as many as the sweep has
// negative percentages, so that each library's stand in one column, when
// that leaves at most four columns; otherwise three columns.
int key_rows(const std::vector<std::string> &entries, const Contents &c)
{
    std::vector<int> negatives;
    for (const Series &d : c.designs)
        add_once(negatives, d.negative_percent, std::equal_to<int>());
    int rows = static_cast<int>(negatives.size());
    int entry_count = static_cast<int>(entries.size());
    if (rows > 1 && c.name_library && (entry_count + rows - 1) / rows <= KEY_COLUMNS + 1)
        return rows;
    return (entry_count + KEY_COLUMNS - 1) / KEY_COLUMNS;
}

// The legend, drawn as a plot of its own without axes below the panels.
std::string legend(const std::vector<std::string> &entries, int rows, int height)
{
    std::string s = place(0, WIDTH, height - rows * KEY_ROW - 10, height - 10, height);
    s += "unset title\nunset xlabel\nunset border\nunset tics\nunset grid\n"
         "set key center center vertical maxrows " + std::to_string(rows) +
         " Left reverse samplen 3 width -4\n"
         // gnuplot 5.4 fails an assertion on a plot of key entries alone: a
         // function undefined everywhere draws nothing and keeps it going.
         "plot NaN notitle, \\\n";
    for (const std::string &entry : entries)
        s += "  keyentry with " + entry + ", \\\n";
    s.resize(s.size() - 4);
    return s + "\n";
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
    Contents c = contents_of(groups);
    Grid grid = grid_for(static_cast<int>(c.lengths.size()));
    std::vector<std::string> entries = key_entries(c);
    int height = TOP + grid.rows() * PANEL_HEIGHT + (grid.rows() - 1) * ROW_GAP + BELOW_PANELS +
                 key_rows(entries, c) * KEY_ROW + 20;
    std::string s;
    s += "# Rebuilt chains against the chains read: mean identity and mean\n"
         "# positional compatibility against the percentage of positive errors,\n"
         "# a panel for each measure and chain length, with 95 % confidence\n"
         "# bands of the mean; a colour for each library and percentage of\n"
         "# negative errors, a line style for each method, and the dotted grey\n"
         "# line of random chains against random chains.\n"
         "# Written by hybridex-sweep. Restyle it and draw it again with:\n"
         "#   gnuplot " + comment_safe(script_path(svg_name)) + " > " + comment_safe(svg_name) + "\n";
    s += "set terminal svg size " + std::to_string(WIDTH) + "," + std::to_string(height) +
         " dynamic noenhanced font 'Sans,12' background rgb 'white'\n"
         "set datafile commentschars '#'\n";
    for (std::size_t i = 0; i < c.series.size(); ++i)
        s += data_block(groups, c.series[i], "$series_" + std::to_string(i + 1));
    s += "set multiplot title \"" + plot_title(groups) +
         "\\nmean agreement with the chain read (%), shaded: its 95 % confidence band\"\n"
         "set xlabel 'positive errors (%)'\n"
         "set xrange [" + std::to_string(c.low) + ":" + std::to_string(c.high) + "]\n"
         "set yrange [-3:103]\n"  // lines at 0 and 100 % stand off the border
         "set ytics 0,20,100\n"
         "set grid lt 1 lw 1 lc rgb '#e8e8e8'\n"
         "unset key\n"
         "set style fill transparent solid 0.15 noborder\n";
    for (int measure = 0; measure < MEASURE_COUNT; ++measure)
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            s += panel(c, chance, measure, i, grid, height);
    return s + legend(entries, key_rows(entries, c), height) + "unset multiplot\n";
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
