// The summary of a sweep: per chain length, library, positive and negative
// error percentage and method of rebuilding, the distribution of compatibility and of identity over
// every repetition, the share of exact rebuilds, and how many of the
// libraries' oligonucleotides the chains themselves repeat.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "methods.h"

struct Stats {
    int n = 0;
    double mean = 0, sd = 0, ci_low = 0, ci_high = 0, min = 0, median = 0, max = 0;
    bool spread = false;  // sd and the interval exist (n >= 2)
};

// Sample mean, standard deviation, the 95 % confidence interval of the
// mean by Student's t, minimum, median and maximum.
Stats describe(std::vector<double> values);

// Each distinct value and how often it occurs: a cell's values kept in
// memory that grows with the values a measure can take, not with the rows.
using Counts = std::map<double, long long>;

// The same statistics from the counts, bit for bit those of the values.
Stats describe(const Counts &counts);

// Student's t quantile at 0.975 for `df` degrees of freedom (df >= 1).
double t_975(int df);

struct GroupSummary {
    int chain_length = 0;
    int error_percent = 0;
    Stats compatibility;  // in percent, as hybridex prints it
    Stats identity;       // 0..1
    double exact_share = 0;
    int negative_percent = 0;
    int library = 0;            // index into the sweep's libraries
    std::string library_label;  // "isothermal", "lmer:8"
    std::string temperatures;   // "30,32"; empty for a standard library
    int chains = 0;             // chains pooled in the cell
    int repeated_oligos = 0;    // over those chains, each counted once
    int method = 0;             // index into the sweep's methods
    const RebuildMethod *rebuild = nullptr;  // its entry in the table of methods
    // Chains whose own rows of 30 and 32 C were searched for a second chain
    // (isothermal 30,32 cells only), those they determine, those the
    // search's bound left open, and the exact rebuilds among the rows of
    // the determined ones.
    int judged_chains = 0;
    int determined_chains = 0;
    int unknown_chains = 0;
    int determined_rows = 0;
    int determined_exact = 0;
    // Over the rows whose method gives contigs: their NG50s' mean, and how
    // many rows hold a contig that occurs nowhere in the chain.
    int contig_rows = 0;
    double ng50_mean = 0;
    int wrong_contig_rows = 0;
};

// A cell of the summary; cells sort by chain length, then library (in the
// order given), then positive and negative percentage, then method (in the
// order given), so that the methods of one design stand together.
struct SummaryCell {
    int chain_length = 0;
    int library = 0;
    int error_percent = 0;
    int negative_percent = 0;
    int method = 0;
    bool operator<(const SummaryCell &o) const;
};

class SummaryBuilder {
public:
    // Labels and temperatures of the libraries, and the methods, by index.
    SummaryBuilder(std::vector<std::string> library_labels = {"isothermal"},
                   std::vector<std::string> temperatures = {"30,32"},
                   std::vector<const RebuildMethod *> methods = {hybridex_rebuild_method()});
    void add(const SummaryCell &cell, double compatibility, double identity, bool exact);
    // The chain's repeated oligos join the cell's once, however many of
    // its tables the cell holds.
    void add_chain(const SummaryCell &cell, int chain, int repeated_oligos);
    // The chain's verdict ("yes", "no", "unknown"; empty when not searched)
    // and one of its tables' rows and exact rebuilds.
    void add_determined(const SummaryCell &cell, int chain, const std::string &verdict, int exact, int rows);
    // One row's contig measures.
    void add_contigs(const SummaryCell &cell, int ng50, int wrong_contigs);
    std::vector<GroupSummary> groups() const;
    // Everything added so far as text, and back: a resumed sweep's summary
    // takes up where the one that was stopped left off. restore is false,
    // with `error` set, on text that state() did not write.
    std::string state() const;
    bool restore(const std::string &text, std::string &error);

private:
    // Compatibility takes at most L + 1 values in a cell of chains of L
    // letters, identity one per edit distance and longer length.
    struct Values {
        Counts compatibility, identity;
        int exact = 0;
        std::map<int, int> repeated;  // chain -> its repeated oligos
        std::map<int, std::string> verdicts;  // chain -> determined
        int determined_rows = 0, determined_exact = 0;
        int contig_rows = 0, wrong_contig_rows = 0;
        long long ng50_sum = 0;  // NG50s are whole letters: their sum is exact
    };
    std::vector<std::string> labels_, temperatures_;
    std::vector<const RebuildMethod *> methods_;
    std::map<SummaryCell, Values> values_;
};

// The summary as CSV, header row first.
std::string summary_csv(const std::vector<GroupSummary> &groups);

// Notes on what the sweep left out of its input, each a line "# note"
// after the summary's rows (gnuplot, pandas' comment='#' and R's
// comment.char='#' skip them); nothing when there are none.
std::string summary_notes(const std::vector<std::string> &notes);
