// Helpers of the hybridex-sweep tests: running the program with its standard
// error kept, and reading its CSV back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "program_runner.h"

struct SweepRun {
    ProgramRun run;
    std::string err;  // standard error
};

// Runs hybridex-sweep with `args` in `dir`; `env` entries (NAME=value) are
// set for it alone, and writes past `file_size_limit` bytes fail as on a
// full disk.
SweepRun run_sweep_program(const std::vector<std::string> &args, const std::string &dir,
                           const std::vector<std::string> &env = {}, long file_size_limit = -1);

// The same in hostile surroundings (a signal at a set moment).
SweepRun run_sweep_program_with(const std::vector<std::string> &args, const std::string &dir, const RunSetup &setup,
                                const std::vector<std::string> &env = {});

// Records of an RFC 4180 text, each a list of fields.
std::vector<std::vector<std::string>> parse_csv(const std::string &text);

// The records after the header, each as column name -> field.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string &text);

// The names in a directory but for those starting with '.', sorted.
std::vector<std::string> entries(const std::string &dir);

// Levenshtein distance by the plain O(n*m) table, independent of edlib.
int levenshtein(const std::string &a, const std::string &b);
