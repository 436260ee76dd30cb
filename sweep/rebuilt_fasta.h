// The rebuilt chains of a sweep as FASTA records, one a row, each the
// letters the row measured; written through a GzipOutput (gzip when the
// name ends in ".gz"), whole or not at all like the other outputs.
#pragma once

#include <ctime>
#include <string>

// ">CHAIN.tT.METHOD.rR chain=CHAIN seed_time=T method=M repetition=R
// sequenced_length=L", then the letters on one line. The first word is the
// row's own name in a sweep (every table has a seed time of its own); the
// fields after it say each part plainly, whatever the chain's name holds.
std::string rebuilt_record(const std::string &chain, std::time_t seed_time, const std::string &method, int repetition,
                           int sequenced_length, const std::string &letters);
