// An output written whole or not at all (see output_file.h) that is
// gzip-compressed when its name ends in ".gz", on the way to the file.
#pragma once

#include <memory>
#include <string>

#include "output_file.h"

class GzipOutput {
public:
    GzipOutput();
    ~GzipOutput();
    GzipOutput(const GzipOutput &) = delete;
    GzipOutput &operator=(const GzipOutput &) = delete;

    // False, with `error` set, when the file cannot be created or the
    // compressor cannot start.
    bool open(const std::string &path, std::string &error);
    // Compresses and writes; a failure is remembered and reported by finish.
    void write(const std::string &bytes);
    // Ends the gzip stream, then flushes and closes; false, with `error`
    // naming the file, when any of it was lost.
    bool finish(std::string &error);
    bool commit(std::string &error);  // as OutputFile's

private:
    struct Stream;
    bool pump(int flush);  // runs the compressor over its input; false when it failed
    std::string path_;
    OutputFile file_;
    std::unique_ptr<Stream> stream_;  // none: written as it is
    bool failed_ = false;
    bool finished_ = false;
};

// Whether a name asks for gzip: it ends in ".gz".
bool gzip_name(const std::string &path);
