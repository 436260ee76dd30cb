// A buffered reader of CSV records with the quoting csv.cpp writes.
#include "csv_reader.h"

#include <cerrno>
#include <cstring>

// Splits a file into CSV records byte by byte. open must have succeeded before next is called,
// because get reads file_ directly through the buffer. next keeps its parsing state in local
// flags, while line_ runs on from call to call so that fail can say where reading stopped.
CsvReader::~CsvReader()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool CsvReader::open(const std::string &path, std::string &error)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    return true;
}

int CsvReader::get()
{
    // Equal positions mean the buffer is used up; both start at 0, so the first call fills it.
    if (at_ == have_) {
        have_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        at_ = 0;
        if (have_ == 0)
            return EOF;
    }
    // The cast keeps a byte of 0xFF from being taken for EOF.
    return static_cast<unsigned char>(buffer_[at_++]);
}

int CsvReader::fail(std::string &error, const std::string &what) const
{
    error = path_ + " line " + std::to_string(line_) + ": " + what;
    return -1;
}

int CsvReader::next(std::vector<std::string> &fields, std::string &error)
{
    fields.assign(1, std::string());
    record_line_ = line_;
    std::size_t size = 0;
    bool quoted = false, started = false, closed = false;
    for (;;) {
        int c = get();
        if (c == EOF) {
            if (std::ferror(file_))
                return fail(error, std::string("read error: ") + std::strerror(errno));
            if (!started)
                return 0;
            return fail(error, quoted ? "the file ends inside a quoted field: it was cut short"
                                      : "the last record has no line end: the file was cut short");
        }
        started = true;
        // Counts quotes and separators too, so a quote that is not closed cannot draw the whole
        // file into one field.
        if (++size > limit_)
            return fail(error, "a record longer than " + std::to_string(limit_) + " bytes");
        std::string &field = fields.back();
        if (quoted) {
            if (c == '"') {
                quoted = false;
                closed = true;
            } else {
                line_ += c == '\n';
                field += static_cast<char>(c);
            }
            continue;
        }
        // In "a""b" the second quote closes the field, and the third finds it closed, adds one
        // quote and opens it again.
        if (c == '"') {
            // An opening quote, or in a closed quoted field a doubled one.
            if (!field.empty() && !closed)
                return fail(error, "a quote inside field " + std::to_string(fields.size()) + ", which is not quoted");
            if (closed)
                field += '"';
            quoted = true;
            closed = false;
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            closed = false;
            continue;
        }
        if (c == '\r') {
            c = get();
            if (c != '\n')
                return fail(error, c == EOF ? "the last record has no line end: the file was cut short"
                                            : "a carriage return without its line feed");
        }
        // A blank line gives a record of one empty field.
        if (c == '\n') {
            ++line_;
            return 1;
        }
        if (closed)
            return fail(error, "text after the closing quote of field " + std::to_string(fields.size()));
        field += static_cast<char>(c);
    }
}
