// Where a sweep's chains come from: FASTA or multi-FASTA files and the chain
// files hybridex reads, either of them gzip-compressed, whole or cut into
// windows, and random chains drawn from the sweep's seed. Chains can be
// saved as chain files.
#pragma once

#include <string>
#include <vector>

struct Chain {
    // FASTA header's first word, file name, or random_<length>_<k>; a
    // window is <record>:<start>-<end>, 1-based and inclusive.
    std::string name;
    std::string letters;  // 1 to 5000 of A, C, G, T
};

// Records cut into windows of `length` letters starting every `step`
// letters from the record's first; a window is kept only when whole and of
// A, C, G, T alone. A length of 0 reads every record whole.
struct Windowing {
    int length = 0;
    int step = 0;
};

// What windowing made of one record.
struct RecordWindows {
    std::string record;
    long long letters = 0;   // of the record
    long long windows = 0;   // whole windows in it
    long long left_out = 0;  // of those, holding a letter other than A, C, G, T
};

// Appends every record of the file, or every window of its records, to
// `chains`, and with windows one entry per record to `records`. Lower-case
// (soft-masked) letters are read as upper case in FASTA. False, with
// `error` naming the file, the record and the position, when the file
// cannot be read whole (a gzip file cut short or corrupt among them), a
// record is empty, holds a character that is not a nucleotide code or,
// read whole, a letter other than A, C, G, T or more than 5000 letters.
bool read_chain_source(const std::string &path, std::vector<Chain> &chains, std::string &error,
                       const Windowing &windowing = Windowing(), std::vector<RecordWindows> *records = nullptr);

// One line on a record that lost windows, or that is shorter than one
// window; empty when nothing of it was left out but the letters past its
// last whole window.
std::string windows_note(const RecordWindows &record, const Windowing &windowing);

// `count` chains of each length, drawn in the order of `lengths` from the
// project's generator seeded with `seed`.
std::vector<Chain> random_chains(unsigned seed, int count, const std::vector<int> &lengths);

// The name made safe as a file name: letters, digits, '.', '_' and '-' kept,
// anything else (and a leading '.') replaced by '_', at most 64 characters.
std::string safe_file_name(const std::string &name);

// Writes each chain as DIR/<safe name>.txt, a chain file hybridex reads.
bool save_chains(const std::string &dir, const std::vector<Chain> &chains, std::string &error);
