// The summary of a sweep: per chain length and error percentage, the
// distribution of compatibility and of identity over every repetition, and
// the share of exact rebuilds.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct Stats {
    int n = 0;
    double mean = 0, sd = 0, ci_low = 0, ci_high = 0, min = 0, median = 0, max = 0;
    bool spread = false;  // sd and the interval exist (n >= 2)
};

// Sample mean, standard deviation, the 95 % confidence interval of the
// mean by Student's t, minimum, median and maximum.
Stats describe(std::vector<double> values);

// Student's t quantile at 0.975 for `df` degrees of freedom (df >= 1).
double t_975(int df);

struct GroupSummary {
    int chain_length = 0;
    int error_percent = 0;
    Stats compatibility;  // in percent, as hybridex prints it
    Stats identity;       // 0..1
    double exact_share = 0;
};

class SummaryBuilder {
public:
    void add(int chain_length, int error_percent, double compatibility, double identity, bool exact);
    // Groups by chain length, then error percentage, both ascending.
    std::vector<GroupSummary> groups() const;

private:
    struct Values {
        std::vector<double> compatibility, identity;
        int exact = 0;
    };
    std::map<std::pair<int, int>, Values> values_;
};

// The summary as CSV, header row first.
std::string summary_csv(const std::vector<GroupSummary> &groups);
