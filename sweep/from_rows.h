// The summary and plot of rows a sweep already wrote, such as its shards'
// files: checked to hold every table of one sweep exactly once, then
// summarized as the sweep run whole would have summarized them.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "summary.h"

struct RowsSummary {
    long long seed = 0;  // the sweep's, for the plot's chance levels
    std::vector<GroupSummary> groups;
};

// Reads the rows files and rebuilds the summary's groups. False, with
// `error` naming the file (and line and column) at fault, when a file
// cannot be read, its columns or sweep differ from the first file's, a row
// is malformed, or the tables are not each of the sweep's exactly once.
bool summarize_row_files(const std::vector<std::string> &paths, RowsSummary &summary, std::string &error);

// --from-rows: the summary and plot of the files, written whole only when
// every file was read and checked. Returns the exit status.
int run_from_rows(const SweepOptions &options);
