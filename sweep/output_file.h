// An output that appears under the name asked for only when it was written
// whole: it is written under a temporary name beside it and renamed once
// every write, the flush and the close succeeded. "-" is standard output,
// and a device or pipe (such as /dev/full) is written to directly.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // False, with `error` set, when the file cannot be created.
    bool open(const std::string &path, std::string &error);
    // Writes all of `bytes`; a failure is remembered and reported by commit.
    void write(const std::string &bytes);
    // The name the data is being written under until commit.
    const std::string &writing_path() const { return writing_; }
    // Flushes and closes. False, with `error` set and the temporary file
    // removed, when anything written was lost.
    bool finish(std::string &error);
    // Finishes if not yet done, then renames into place; false as finish,
    // or when the rename failed. Outputs that belong together are all
    // finished before the first is committed.
    bool commit(std::string &error);
    // Drops what was written (a run that failed elsewhere).
    void abandon();

private:
    bool report(std::string &error);  // the failure, temporary file removed; false
    std::string path_;
    std::string writing_;
    std::FILE *file_ = nullptr;
    bool temporary_ = false;
    bool failed_ = false;
    bool finished_ = false;
    int write_errno_ = 0;
};
