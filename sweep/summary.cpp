// Descriptive statistics of a sweep's rows, grouped by chain length and
// error percentage.
#include "summary.h"

#include <algorithm>
#include <cmath>

#include "csv.h"

namespace {

constexpr double T_975[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                            2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                            2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
constexpr int T_TABLE = sizeof T_975 / sizeof T_975[0];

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

}  // namespace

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

Stats describe(std::vector<double> values)
{
    Stats s;
    s.n = static_cast<int>(values.size());
    if (s.n == 0)
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    std::size_t mid = values.size() / 2;
    s.median = values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    double sum = 0;
    for (double v : values)
        sum += v;
    s.mean = sum / s.n;
    s.ci_low = s.ci_high = s.mean;
    if (s.n < 2)
        return s;
    double squares = 0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.sd = std::sqrt(squares / (s.n - 1));
    double half = t_975(s.n - 1) * s.sd / std::sqrt(static_cast<double>(s.n));
    s.ci_low = s.mean - half;
    s.ci_high = s.mean + half;
    s.spread = true;
    return s;
}

void SummaryBuilder::add(int chain_length, int error_percent, double compatibility, double identity, bool exact)
{
    Values &v = values_[{chain_length, error_percent}];
    v.compatibility.push_back(compatibility);
    v.identity.push_back(identity);
    v.exact += exact ? 1 : 0;
}

std::vector<GroupSummary> SummaryBuilder::groups() const
{
    std::vector<GroupSummary> groups;
    for (const auto &entry : values_) {
        GroupSummary g;
        g.chain_length = entry.first.first;
        g.error_percent = entry.first.second;
        g.compatibility = describe(entry.second.compatibility);
        g.identity = describe(entry.second.identity);
        g.exact_share = static_cast<double>(entry.second.exact) / g.compatibility.n;
        groups.push_back(g);
    }
    return groups;
}

std::string summary_csv(const std::vector<GroupSummary> &groups)
{
    std::vector<std::string> header = {"chain_length", "error_percent", "n"};
    append_stats_names(header, "compatibility");
    append_stats_names(header, "identity");
    header.push_back("exact_share");
    std::string text = csv_record(header);
    for (const GroupSummary &g : groups) {
        std::vector<std::string> fields = {std::to_string(g.chain_length), std::to_string(g.error_percent),
                                           std::to_string(g.compatibility.n)};
        append_stats(fields, g.compatibility, 4);
        append_stats(fields, g.identity, 6);
        fields.push_back(fixed(g.exact_share, 6));
        text += csv_record(fields);
    }
    return text;
}
