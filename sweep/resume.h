// What lets a killed sweep go on where it stopped: beside the rows' partial
// file, OUT.partial, a record OUT.resume that names the sweep (everything
// that changes its rows) and says how many of its tables the partial holds
// whole, with the summary of those tables.
#pragma once

#include <string>

#include "options.h"
#include "sweep.h"

// The sweep as lines "name value": the options that change rows, the
// chains (by a hash of their names and letters) and the build's columns.
std::string sweep_fingerprint(const SweepOptions &options, const SweepPlan &plan);

struct ResumePoint {
    int tables = 0;        // whole tables in the partial, from the shard's first
    long long bytes = -1;  // their bytes, header included; -1: nothing to keep
    std::string summary;   // SummaryBuilder::state() of those tables
};

// The record of the sweep writing to `out`, when there is one and its
// partial too; `point` is left as is when there is none. False, with
// `error` saying what differs, when they belong to another sweep or do not
// agree with each other.
bool load_resume_point(const std::string &out, const std::string &fingerprint, ResumePoint &point,
                       std::string &error);

// Replaces the record, whole (a new file renamed over the old one, synced
// first), after the partial has been synced up to point.bytes.
bool save_resume_point(const std::string &out, const std::string &fingerprint, const ResumePoint &point,
                       std::string &error);

// Removes the record once the rows are in place.
void drop_resume_point(const std::string &out);

std::string resume_record_path(const std::string &out);
