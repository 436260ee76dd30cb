// Descriptive statistics of a sweep's rows, grouped by chain length,
// library, the percentages of positive and negative errors and the method.
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

#include "csv.h"

namespace {

// Gathers a sweep's measurements per cell and turns them into grouped statistics, CSV text and a
// state that can be saved. The add methods fill one entry per cell, holding how often each value
// occurred instead of a list of rows, and groups() derives mean, median, spread and confidence
// interval from those counts. summary_csv() then prints the groups. state() writes the raw counts,
// not the statistics, so that restore() can refill a builder and later rows can be added as if
// there had been no break.
constexpr double T_975[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                            2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                            2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
// The table starts at one degree of freedom, so df sits at index df - 1 and this count is also the
// largest df it covers, 30.
constexpr int T_TABLE = sizeof T_975 / sizeof T_975[0];

// Pushes seven fields in the order append_stats_names() names them; change both together or the
// columns shift. Where spread is unset, as with a single value, the deviation and interval stay
// empty instead of showing a zero that would look measured.
void append_stats(std::vector<std::string> &fields, const Stats &s, int decimals)
{
    fields.push_back(fixed(s.mean, decimals));
    fields.push_back(s.spread ? fixed(s.sd, decimals) : "");
    fields.push_back(s.spread ? fixed(s.ci_low, decimals) : "");
    fields.push_back(s.spread ? fixed(s.ci_high, decimals) : "");
    fields.push_back(fixed(s.min, decimals));
    fields.push_back(fixed(s.median, decimals));
    fields.push_back(fixed(s.max, decimals));
}

void append_stats_names(std::vector<std::string> &fields, const std::string &measure)
{
    for (const char *name : {"mean", "sd", "ci95_low", "ci95_high", "min", "median", "max"})
        fields.push_back(measure + "_" + name);
}

// Empty where no chain was searched, or no row is of a determined chain.
void append_determined(std::vector<std::string> &fields, const GroupSummary &g)
{
    // Every verdict counts in the denominator, "unknown" included: 4 judged chains with 2 "yes"
    // and 1 "unknown" give a share of 0.5 and an unknown count of 1.
    bool judged = g.judged_chains > 0;
    fields.push_back(judged ? fixed(static_cast<double>(g.determined_chains) / g.judged_chains, 6) : "");
    fields.push_back(judged ? std::to_string(g.unknown_chains) : "");
    fields.push_back(g.determined_rows > 0 ? fixed(static_cast<double>(g.determined_exact) / g.determined_rows, 6)
                                           : "");
}

}  // namespace

// The factor for a two-sided 95 % interval, which leaves 2.5 % in each tail. Five values have 4
// degrees of freedom and get T_975[3], 2.776. Below one degree no interval exists, and 0 is
// returned.
double t_975(int df)
{
    if (df < 1)
        return 0;
    if (df <= T_TABLE)
        return T_975[df - 1];
    // Beyond the table, the Cornish-Fisher expansion about the normal
    // quantile; at 30 degrees it already agrees with the table to 0.001.
    double z = 1.959963985, v = df;
    double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v);
}

// Goes through the counts so that a plain list and a tally of the same values give the same
// statistics.
Stats describe(std::vector<double> values)
{
    Counts counts;
    for (double v : values)
        ++counts[v];
    return describe(counts);
}

namespace {

// The value at sorted position `at`.
double value_at(const Counts &counts, long long at)
{
    // Walks the values in ascending order, using up their counts. With 2 occurring three times and
    // 5 once, position 3 passes the 2s, becomes 0 and lands on 5. The 0 after the loop is for a
    // position past the end, which describe() does not ask for.
    for (const auto &entry : counts) {
        if (at < entry.second)
            return entry.first;
        at -= entry.second;
    }
    return 0;
}

}  // namespace

// Sums run over the values in ascending order, each as often as it
// occurs, as over the sorted values themselves.
Stats describe(const Counts &counts)
{
    Stats s;
    long long n = 0;
    for (const auto &entry : counts)
        n += entry.second;
    s.n = static_cast<int>(n);
    if (n == 0)
        return s;
    s.min = counts.begin()->first;
    s.max = counts.rbegin()->first;
    long long mid = n / 2;
    // Positions count from 0: five values take position 2, four values the mean of positions 1 and
    // 2.
    s.median = n % 2 == 1 ? value_at(counts, mid) : (value_at(counts, mid - 1) + value_at(counts, mid)) / 2;
    double sum = 0;
    for (const auto &entry : counts)
        for (long long k = 0; k < entry.second; ++k)
            sum += entry.first;
    s.mean = sum / s.n;
    // A single value has its mean as both ends of the interval and returns before spread is set.
    // This also keeps n - 1 below from being zero.
    s.ci_low = s.ci_high = s.mean;
    if (s.n < 2)
        return s;
    double squares = 0;
    for (const auto &entry : counts)
        for (long long k = 0; k < entry.second; ++k)
            squares += (entry.first - s.mean) * (entry.first - s.mean);
    s.sd = std::sqrt(squares / (s.n - 1));
    // For the values 1, 2 and 3 the mean is 2 and the deviation 1, so half is 4.303 / 1.732 =
    // 2.484 and the interval runs from -0.484 to 4.484.
    double half = t_975(s.n - 1) * s.sd / std::sqrt(static_cast<double>(s.n));
    s.ci_low = s.mean - half;
    s.ci_high = s.mean + half;
    s.spread = true;
    return s;
}

// Decides which rows are pooled: cells equal in all five fields share one entry. It also sets the
// order of the entries, with chain length changing slowest and method fastest. A new field that
// should separate groups has to be added on both sides here, and to the cell line of state() and
// restore().
bool SummaryCell::operator<(const SummaryCell &o) const
{
    return std::tie(chain_length, library, error_percent, negative_percent, method) <
           std::tie(o.chain_length, o.library, o.error_percent, o.negative_percent, o.method);
}

SummaryBuilder::SummaryBuilder(std::vector<std::string> library_labels, std::vector<std::string> temperatures,
                               std::vector<const RebuildMethod *> methods)
    : labels_(std::move(library_labels)), temperatures_(std::move(temperatures)), methods_(std::move(methods))
{
}

// Called once per row. Equal values only raise a count, so memory grows with the number of
// distinct values, not with the rows.
void SummaryBuilder::add(const SummaryCell &cell, double compatibility, double identity, bool exact)
{
    Values &v = values_[cell];
    ++v.compatibility[compatibility];
    ++v.identity[identity];
    v.exact += exact ? 1 : 0;
}

// Assigns instead of adding, so naming the same chain again in a cell does not count its oligos
// twice.
void SummaryBuilder::add_chain(const SummaryCell &cell, int chain, int repeated_oligos)
{
    values_[cell].repeated[chain] = repeated_oligos;
}

// Takes one chain's verdict together with its row totals. An empty verdict leaves the cell
// untouched, so the chain is not counted as judged. Rows are added up only for "yes". The verdict
// is overwritten on a second call but the rows would be added again, so call it once for each
// batch of rows.
void SummaryBuilder::add_determined(const SummaryCell &cell, int chain, const std::string &verdict, int exact, int rows)
{
    if (verdict.empty())
        return;
    Values &v = values_[cell];
    v.verdicts[chain] = verdict;
    if (verdict == "yes") {
        v.determined_rows += rows;
        v.determined_exact += exact;
    }
}

void SummaryBuilder::add_contigs(const SummaryCell &cell, int ng50, int wrong_contigs)
{
    Values &v = values_[cell];
    ++v.contig_rows;
    v.ng50_sum += ng50;
    // Counts rows that have a wrong contig, not the contigs: a row with three adds 1.
    v.wrong_contig_rows += wrong_contigs > 0 ? 1 : 0;
}

std::vector<GroupSummary> SummaryBuilder::groups() const
{
    std::vector<GroupSummary> groups;
    for (const auto &entry : values_) {
        const SummaryCell &cell = entry.first;
        const Values &v = entry.second;
        // add_chain() and the others can create a cell before a row is measured. Skipping it also
        // keeps the division for exact_share below from having a zero n.
        if (v.compatibility.empty())
            continue;
        GroupSummary g;
        g.chain_length = cell.chain_length;
        g.error_percent = cell.error_percent;
        g.negative_percent = cell.negative_percent;
        g.library = cell.library;
        std::size_t l = static_cast<std::size_t>(cell.library);
        // The library is an index into the labels given to the constructor. A negative one becomes
        // a huge unsigned number in the cast, so this one test catches both ends. The method below
        // is treated alike, with a null pointer in place of the empty label.
        g.library_label = l < labels_.size() ? labels_[l] : "";
        g.temperatures = l < temperatures_.size() ? temperatures_[l] : "";
        g.method = cell.method;
        std::size_t m = static_cast<std::size_t>(cell.method);
        g.rebuild = m < methods_.size() ? methods_[m] : nullptr;
        g.compatibility = describe(v.compatibility);
        g.identity = describe(v.identity);
        g.exact_share = static_cast<double>(v.exact) / g.compatibility.n;
        g.chains = static_cast<int>(v.repeated.size());
        for (const auto &chain : v.repeated)
            g.repeated_oligos += chain.second;
        g.judged_chains = static_cast<int>(v.verdicts.size());
        for (const auto &chain : v.verdicts) {
            // Each comparison adds 1 or 0; other verdicts show only in judged_chains.
            g.determined_chains += chain.second == "yes";
            g.unknown_chains += chain.second == "unknown";
        }
        g.determined_rows = v.determined_rows;
        g.determined_exact = v.determined_exact;
        g.contig_rows = v.contig_rows;
        g.ng50_mean = v.contig_rows > 0 ? static_cast<double>(v.ng50_sum) / v.contig_rows : 0;
        g.wrong_contig_rows = v.wrong_contig_rows;
        groups.push_back(g);
    }
    return groups;
}

// The header and the fields are built separately and matched by position alone, so a new column
// needs its name and its value at the same place in both lists.
std::string summary_csv(const std::vector<GroupSummary> &groups)
{
    std::vector<std::string> header = {"chain_length", "error_percent", "n"};
    append_stats_names(header, "compatibility");
    append_stats_names(header, "identity");
    header.push_back("exact_share");
    for (const char *name : {"negative_percent", "library", "temperatures", "chains", "repeated_oligos", "method",
                             "determined_share", "determined_unknown", "exact_share_determined", "ng50_mean",
                             "wrong_contig_rows"})
        header.push_back(name);
    std::string text = csv_record(header);
    for (const GroupSummary &g : groups) {
        std::vector<std::string> fields = {std::to_string(g.chain_length), std::to_string(g.error_percent),
                                           std::to_string(g.compatibility.n)};
        // Compatibility is a percentage and identity a share of 1, so four and six decimals give
        // both the same resolution.
        append_stats(fields, g.compatibility, 4);
        append_stats(fields, g.identity, 6);
        fields.push_back(fixed(g.exact_share, 6));
        for (const std::string &field : {std::to_string(g.negative_percent), g.library_label, g.temperatures,
                                          std::to_string(g.chains), std::to_string(g.repeated_oligos),
                                          std::string(g.rebuild != nullptr ? g.rebuild->name : "")})
            fields.push_back(field);
        append_determined(fields, g);
        // Empty for a method without contigs.
        fields.push_back(g.contig_rows > 0 ? fixed(g.ng50_mean, 2) : "");
        fields.push_back(g.contig_rows > 0 ? std::to_string(g.wrong_contig_rows) : "");
        text += csv_record(fields);
    }
    return text;
}

std::string summary_notes(const std::vector<std::string> &notes)
{
    std::string text;
    for (const std::string &note : notes) {
        // A line break in a record's name must not end the comment.
        std::string line = note;
        std::replace(line.begin(), line.end(), '\r', ' ');
        std::replace(line.begin(), line.end(), '\n', ' ');
        text += "# " + line + "\r\n";
    }
    return text;
}

namespace {

// Values as C's hexadecimal floats, which read back bit for bit.
std::string exact_text(double value)
{
    // The values are keys of the counts. If one came back with another last bit, equal
    // measurements from before and after a resume would be counted as two different values.
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

void append_counts(std::string &text, const char *tag, const Counts &counts)
{
    // A line is the tag followed by pairs of value and count; a cell without rows gives the bare
    // tag.
    text += tag;
    for (const auto &entry : counts)
        text += " " + exact_text(entry.first) + " " + std::to_string(entry.second);
    text += "\n";
}

bool read_number(std::istringstream &in, double &value)
{
    std::string word;
    if (!(in >> word))
        return false;
    // strtod reads the hexadecimal form, which stream extraction does not do reliably. A word with
    // anything left after the number is refused.
    char *end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return *end == '\0';
}

bool read_number(std::istringstream &in, long long &value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char *end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return *end == '\0' && !word.empty();
}

bool read_counts(std::istringstream &in, Counts &counts)
{
    double value = 0;
    long long count = 0;
    // Reads pairs until the line runs out. A value without its count is refused, and so is a count
    // below 1, since a stored value occurred at least once. A bare tag leaves the counts empty.
    while (read_number(in, value))
        if (!read_number(in, count) || count < 1)
            return false;
        else
            counts[value] += count;
    return in.eof();
}

}  // namespace

// Writes six lines per cell, tagged cell, c, i, r, v and g. The cell line must come first, because
// restore() applies the others to the last cell it read. Labels and methods are left out: they
// come from the constructor, so a restored builder needs the same lists in the same order.
std::string SummaryBuilder::state() const
{
    std::string text;
    for (const auto &entry : values_) {
        const SummaryCell &c = entry.first;
        const Values &v = entry.second;
        text += "cell " + std::to_string(c.chain_length) + " " + std::to_string(c.library) + " " +
                std::to_string(c.error_percent) + " " + std::to_string(c.negative_percent) + " " +
                std::to_string(c.method) + " " + std::to_string(v.exact) + " " + std::to_string(v.determined_rows) +
                " " + std::to_string(v.determined_exact) + "\n";
        append_counts(text, "c", v.compatibility);
        append_counts(text, "i", v.identity);
        text += "r";
        for (const auto &chain : v.repeated)
            text += " " + std::to_string(chain.first) + " " + std::to_string(chain.second);
        // Verdicts are written as bare words and read back up to the next space, so one containing
        // a space would break the line. Empty ones cannot get here, as add_determined() drops
        // them.
        text += "\nv";
        for (const auto &chain : v.verdicts)
            text += " " + std::to_string(chain.first) + " " + chain.second;
        text += "\ng " + std::to_string(v.contig_rows) + " " + std::to_string(v.wrong_contig_rows) + " " +
                std::to_string(v.ng50_sum) + "\n";
    }
    return text;
}

// Replaces the builder's contents and does not merge into them. Empty text is accepted and gives
// an empty builder. On a line it refuses, everything read so far is dropped, so the caller is not
// left with half a summary.
bool SummaryBuilder::restore(const std::string &text, std::string &error)
{
    values_.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // The cell being filled. While it is null, a line other than "cell" is refused.
    Values *v = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        bool ok = true;
        // Five numbers of the key, then the exact, determined and determined exact rows, in the
        // order state() writes them.
        long long f[8] = {};
        if (tag == "cell") {
            for (long long &x : f)
                ok = ok && read_number(in, x);
            SummaryCell cell{static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]),
                             static_cast<int>(f[3]), static_cast<int>(f[4])};
            v = &values_[cell];
            v->exact = static_cast<int>(f[5]);
            v->determined_rows = static_cast<int>(f[6]);
            v->determined_exact = static_cast<int>(f[7]);
        } else if (v != nullptr && (tag == "c" || tag == "i")) {
            ok = read_counts(in, tag == "c" ? v->compatibility : v->identity);
        } else if (v != nullptr && tag == "r") {
            long long chain = 0, oligos = 0;
            // The comma expression yields true after the assignment; without it, a chain with 0
            // repeated oligos would make ok false.
            while (ok && read_number(in, chain))
                ok = read_number(in, oligos) && (v->repeated[static_cast<int>(chain)] = static_cast<int>(oligos), true);
        } else if (v != nullptr && tag == "g") {
            long long rows = 0, wrong = 0;
            // Same order as in state(): rows, wrong rows, sum. The sum is read straight into its
            // long long field, with no narrowing to int.
            ok = read_number(in, rows) && read_number(in, wrong) && read_number(in, v->ng50_sum);
            v->contig_rows = static_cast<int>(rows);
            v->wrong_contig_rows = static_cast<int>(wrong);
        } else if (v != nullptr && tag == "v") {
            long long chain = 0;
            std::string verdict;
            while (ok && read_number(in, chain))
                ok = static_cast<bool>(in >> verdict) && (v->verdicts[static_cast<int>(chain)] = verdict, true);
        } else {
            // Reached by an unknown tag, a blank line or a line ahead of the first cell.
            ok = false;
        }
        if (!ok) {
            error = "summary state, line " + std::to_string(number) + ": not as written";
            values_.clear();
            return false;
        }
    }
    return true;
}
