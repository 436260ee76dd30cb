// Where a sweep's chains come from: FASTA or multi-FASTA files and the chain
// files hybridex reads, either of them gzip-compressed, and random chains
// drawn from the sweep's seed. Chains can be saved as chain files.
#pragma once

#include <string>
#include <vector>

struct Chain {
    std::string name;     // FASTA header's first word, file name, or random_<length>_<k>
    std::string letters;  // 1 to 5000 of A, C, G, T
};

// Appends every record of the file to `chains`. False, with `error` naming
// the file, the record and the position, when the file cannot be read or a
// record holds a letter other than A, C, G, T (either case), is empty or has
// more than 5000 letters.
bool read_chain_source(const std::string &path, std::vector<Chain> &chains, std::string &error);

// `count` chains of each length, drawn in the order of `lengths` from the
// project's generator seeded with `seed`.
std::vector<Chain> random_chains(unsigned seed, int count, const std::vector<int> &lengths);

// The name made safe as a file name: letters, digits, '.', '_' and '-' kept,
// anything else (and a leading '.') replaced by '_', at most 64 characters.
std::string safe_file_name(const std::string &name);

// Writes each chain as DIR/<safe name>.txt, a chain file hybridex reads.
bool save_chains(const std::string &dir, const std::vector<Chain> &chains, std::string &error);
