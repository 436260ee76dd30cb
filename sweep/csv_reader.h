// Reading RFC 4180 records back, one at a time and each bounded: quoted
// fields may hold commas, doubled quotes and line breaks; records end in
// CR LF or LF, and a last record without its line end is a file cut short.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class CsvReader {
public:
    explicit CsvReader(std::size_t record_limit = 1 << 20) : limit_(record_limit) {}
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // False, with `error` naming the file, when it cannot be opened.
    bool open(const std::string &path, std::string &error);
    // 1 with the next record's fields, 0 at the end of the file, or -1 with
    // `error` naming the file and the line where the fault lies.
    int next(std::vector<std::string> &fields, std::string &error);
    // The line (from 1) the last record read starts on.
    long record_line() const { return record_line_; }

private:
    int get();  // the next byte, or EOF
    int fail(std::string &error, const std::string &what) const;
    std::size_t limit_;
    std::string path_;
    std::FILE *file_ = nullptr;
    char buffer_[1 << 16];
    std::size_t have_ = 0, at_ = 0;
    long line_ = 1, record_line_ = 0;
};
