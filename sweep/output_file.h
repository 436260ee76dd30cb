// An output that appears under the name asked for only when it was written
// whole: it is written under a temporary name beside it and renamed once
// every write, the flush and the close succeeded. "-" is standard output,
// and a device or pipe (such as /dev/full) is written to directly. A
// resumable output keeps its temporary file, PATH.partial, when the run
// stops short, so that a later run can go on from what it holds.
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
    // Opens PATH.partial for a run that can be resumed, keeping its first
    // `keep` bytes, or made anew when `keep` is negative. It stays when the
    // run stops short; only commit removes it, by renaming it into place.
    bool open_resumable(const std::string &path, long long keep, std::string &error);
    static std::string partial_path(const std::string &path) { return path + ".partial"; }
    // Puts every byte written so far on the disk. False, with `error` set,
    // when that or an earlier write failed.
    bool sync(std::string &error);
    // Bytes in the file: those kept and those written since.
    long long size() const { return size_; }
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
    void drop_temporary();             // removed unless resumable
    std::string path_;
    std::string writing_;
    std::FILE *file_ = nullptr;
    bool temporary_ = false;
    bool resumable_ = false;  // the temporary file outlives a run that stops short
    long long size_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    int write_errno_ = 0;
};
