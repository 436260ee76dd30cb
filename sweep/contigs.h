// How the contigs of a rebuild compare with the chain, as assembly
// evaluations measure an assembly against its reference, and the FASTA
// records that name each contig by its row.
#pragma once

#include <string>
#include <vector>

struct ContigMeasures {
    int contigs = 0;
    int largest_contig = 0;
    // The length of the contig at which the contigs, longest first, reach
    // half the chain's length; 0 when all of them together do not.
    int ng50 = 0;
    // Share of the chain's letters covered by contigs that occur in it
    // exactly, 0..1.
    double contig_coverage = 0.0;
    int wrong_contigs = 0;  // contigs that occur nowhere in the chain
};

ContigMeasures measure_contigs(const std::string &chain, const std::vector<std::string> &contigs);

// The row a contig comes from, as the rows name it.
struct ContigRow {
    std::string chain;
    long long seed_time = 0;
    std::string method;
    int repetition = 1;
};

// One record a contig, numbered from 1 in the rebuild's order:
// ">CHAIN seed_time=T method=M repetition=R contig=K/N length=L", then the
// letters on one line.
std::string contigs_fasta(const ContigRow &row, const std::vector<std::string> &contigs);
