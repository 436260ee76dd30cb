// The rebuilt chains of a sweep as FASTA, one record per row, each the
// letters the row measured; gzip when the name ends in ".gz". Written whole
// or not at all, like the other outputs.
#pragma once

#include <zlib.h>

#include <ctime>
#include <string>

#include "output_file.h"

// ">CHAIN.tT.METHOD.rR chain=CHAIN seed_time=T method=M repetition=R
// sequenced_length=L", then the letters on one line. The first word is the
// row's own name in a sweep (every table has a seed time of its own); the
// fields after it say each part plainly, whatever the chain's name holds.
std::string rebuilt_record(const std::string &chain, std::time_t seed_time, const std::string &method, int repetition,
                           int sequenced_length, const std::string &letters);

class RebuiltFasta {
public:
    RebuiltFasta() = default;
    ~RebuiltFasta();
    RebuiltFasta(const RebuiltFasta &) = delete;
    RebuiltFasta &operator=(const RebuiltFasta &) = delete;

    // False, with `error` set, when the file cannot be created.
    bool open(const std::string &path, std::string &error);
    // Appends text; a failure is remembered and reported by finish.
    void write(const std::string &text);
    // Ends the gzip stream, then as OutputFile::finish and commit.
    bool finish(std::string &error);
    bool commit(std::string &error);

private:
    bool deflate_into_file(const unsigned char *data, std::size_t size, int flush);
    void end_stream();
    OutputFile file_;
    std::string path_;
    z_stream stream_{};
    bool gzip_ = false;
    bool failed_ = false;
    bool finished_ = false;
};
