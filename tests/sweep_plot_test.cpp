// The plot script read back: each panel draws the series of its chain length
// and measure over that length's chance level, a design keeps its colour and
// a method its line style in every panel, and the panels of any number of
// lengths sit on the page apart from each other and from the legend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "plot.h"
#include "program_runner.h"

namespace {

// Cells of `lengths` chain lengths (61, 200, ...), libraries isothermal and
// lmer:8 and methods walk and graph, at 0 and 10 % errors. The means encode
// the chain length, so that a data block tells whose it is.
std::vector<GroupSummary> cells(const std::vector<int> &lengths)
{
    std::vector<GroupSummary> groups;
    for (int length : lengths)
        for (int library = 0; library < 2; ++library)
            for (int error : {0, 10})
                for (const char *method : {"walk", "graph"}) {
                    GroupSummary g;
                    g.chain_length = length;
                    g.error_percent = error;
                    g.library = library;
                    g.library_label = library == 0 ? "isothermal" : "lmer:8";
                    g.temperatures = library == 0 ? "30,32" : "";
                    g.rebuild = rebuild_method_named(method);
                    g.method = g.rebuild->hybridex_own ? 0 : 1;
                    g.identity.mean = g.identity.ci_low = g.identity.ci_high = length / 1000.0;
                    g.compatibility.mean = g.compatibility.ci_low = g.compatibility.ci_high = length / 10.0;
                    groups.push_back(g);
                }
    return groups;
}

std::vector<ChanceLevel> chances(const std::vector<int> &lengths)
{
    std::vector<ChanceLevel> levels;
    for (int length : lengths)
        levels.push_back({length, 10 + length / 100.0, 0.3 + length / 10000.0});
    return levels;
}

// A panel (or the legend) as the script places it: its plotting area in
// screen coordinates, its title and the elements of its plot command.
struct Panel {
    double left = 0, right = 0, top = 0, bottom = 0;
    std::string title;
    std::vector<std::string> elements;
};

struct Script {
    std::map<std::string, int> block_length;  // "$series_3" -> its chain length
    std::vector<Panel> panels;                // in order; the legend last
};

Script read_script(const std::string &text)
{
    Script script;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(" << EOD") != std::string::npos) {
            std::string data;
            std::getline(in, data);
            double identity_percent = std::stod(data.substr(data.find(' ') + 1));
            script.block_length[line.substr(0, line.find(' '))] = static_cast<int>(identity_percent * 10 + 0.5);
            while (line != "EOD")
                std::getline(in, line);
        } else if (line.rfind("set lmargin at screen ", 0) == 0) {
            script.panels.emplace_back();
            script.panels.back().left = std::stod(line.substr(22));
        } else if (line.rfind("set rmargin at screen ", 0) == 0) {
            script.panels.back().right = std::stod(line.substr(22));
        } else if (line.rfind("set tmargin at screen ", 0) == 0) {
            script.panels.back().top = std::stod(line.substr(22));
        } else if (line.rfind("set bmargin at screen ", 0) == 0) {
            script.panels.back().bottom = std::stod(line.substr(22));
        } else if (line.rfind("set title '", 0) == 0) {
            script.panels.back().title = line.substr(11, line.size() - 12);
        } else if (line.rfind("  ", 0) == 0) {
            std::size_t end = line.rfind(", \\");
            script.panels.back().elements.push_back(line.substr(2, end == std::string::npos ? end : end - 2));
        }
    }
    return script;
}

std::string colour_of(const std::string &element)
{
    std::size_t at = element.find("lc rgb '");
    return at == std::string::npos ? "" : element.substr(at + 8, 7);
}

TEST(SweepPlot, EachPanelDrawsItsLengthsSeriesOverItsChanceLevel)
{
    const std::vector<int> lengths = {61, 200};
    Script script = read_script(plot_script(cells(lengths), chances(lengths), "plot.svg"));
    ASSERT_EQ(script.block_length.size(), 2u * 2u * 2u);  // length, library, method
    ASSERT_EQ(script.panels.size(), 2u * 2u + 1u);
    std::map<std::string, std::string> colour;  // data block -> its colour
    std::map<std::string, std::set<std::string>> styles;  // "walk" -> the styles of its lines
    for (std::size_t p = 0; p < 4; ++p) {
        const Panel &panel = script.panels[p];
        bool identity = p < 2;
        int length = lengths[p % 2];
        SCOPED_TRACE(panel.title);
        EXPECT_EQ(panel.title, (identity ? "identity, " : "compatibility, ") + std::to_string(length) + " letters");
        // The chance level first, under the lines.
        ASSERT_FALSE(panel.elements.empty());
        EXPECT_EQ(panel.elements[0].substr(0, 8), identity ? (length == 61 ? "30.6100 " : "32.0000 ")
                                                           : (length == 61 ? "10.6100 " : "12.0000 "));
        std::map<std::string, int> uses;
        for (std::size_t e = 1; e < panel.elements.size(); ++e) {
            const std::string &element = panel.elements[e];
            std::string block = element.substr(0, element.find(' '));
            ++uses[block];
            EXPECT_EQ(script.block_length.at(block), length) << element;
            bool band = element.find("filledcurves") != std::string::npos;
            const char *columns =
                identity ? (band ? "using 1:3:4 " : "using 1:2 ") : (band ? "using 1:6:7 " : "using 1:5 ");
            EXPECT_NE(element.find(columns), std::string::npos) << element;
            EXPECT_TRUE(colour.emplace(block, colour_of(element)).first->second == colour_of(element)) << element;
            if (!band)
                styles[element.find("pt 7") != std::string::npos ? "walk" : "graph"].insert(
                    element.substr(element.find(" with ")));
        }
        EXPECT_EQ(uses.size(), 4u);  // library and method
        for (const auto &u : uses)
            EXPECT_EQ(u.second, 2) << u.first;  // its band and its line
    }
    // A colour for each library, whatever the length and the method; the
    // method's style differs only by that colour.
    std::set<std::string> colours;
    for (const auto &c : colour)
        colours.insert(c.second);
    EXPECT_EQ(colours.size(), 2u);
    for (const auto &s : styles)
        EXPECT_EQ(s.second.size(), 2u) << s.first;
    // The legend: each library, each method and the chance level once.
    std::string legend;
    for (const std::string &e : script.panels.back().elements)
        legend += e + "\n";
    for (const char *title : {"'isothermal'", "'lmer:8'", "'walk'", "'graph'", "'two random chains'"}) {
        std::size_t first = legend.find(std::string("title ") + title);
        EXPECT_NE(first, std::string::npos) << title;
        EXPECT_EQ(legend.find(std::string("title ") + title, first + 1), std::string::npos) << title;
    }
}

bool overlap(const Panel &a, const Panel &b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// From one chain length to many: a panel per length and measure, all of one
// size, inside the page, none over another or over the legend below them;
// and gnuplot draws it without a word on standard error.
TEST(SweepPlot, PanelsOfAnyNumberOfLengthsStayApart)
{
    bool gnuplot = std::system("command -v gnuplot >/dev/null 2>&1") == 0;
    ScratchDir dir;
    for (std::size_t count : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(std::to_string(count) + " lengths");
        std::vector<int> lengths;
        for (std::size_t i = 0; i < count; ++i)
            lengths.push_back(static_cast<int>(61 + 100 * i));
        std::string text = plot_script(cells(lengths), chances(lengths), "plot.svg");
        Script script = read_script(text);
        ASSERT_EQ(script.panels.size(), 2 * count + 1);
        const Panel &legend = script.panels.back();
        for (std::size_t p = 0; p < 2 * count; ++p) {
            const Panel &a = script.panels[p];
            SCOPED_TRACE(a.title);
            EXPECT_TRUE(0 <= a.left && a.left < a.right && a.right <= 1 && 0 <= a.bottom && a.bottom < a.top &&
                        a.top <= 1);
            EXPECT_NEAR(a.right - a.left, script.panels[0].right - script.panels[0].left, 1e-3);
            EXPECT_NEAR(a.top - a.bottom, script.panels[0].top - script.panels[0].bottom, 1e-3);
            EXPECT_LT(legend.top, a.bottom);
            for (std::size_t q = p + 1; q < 2 * count; ++q)
                EXPECT_FALSE(overlap(a, script.panels[q])) << script.panels[q].title;
        }
        if (!gnuplot)
            continue;
        write_file(dir.file("plot.gp"), text);
        std::string draw = "cd '" + dir.path() + "' && gnuplot plot.gp > plot.svg 2> err.txt";
        EXPECT_EQ(std::system(draw.c_str()), 0);
        EXPECT_EQ(read_file(dir.file("err.txt")), "");
    }
}

}  // namespace
