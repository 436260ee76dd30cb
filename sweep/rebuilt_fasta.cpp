// Rebuilt chains as FASTA: records built as text, deflated when gzip is
// asked, and handed to an OutputFile, which renames them into place only
// when every write succeeded.
#include "rebuilt_fasta.h"

namespace {

constexpr int GZIP_WINDOW_BITS = 15 + 16;  // the largest window, with a gzip header and trailer
constexpr int MEMORY_LEVEL = 8;            // zlib's default
constexpr std::size_t CHUNK = 1 << 14;  // deflate output per call, on the stack

bool ends_with_gz(const std::string &path)
{
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
}

}  // namespace

std::string rebuilt_record(const std::string &chain, std::time_t seed_time, const std::string &method, int repetition,
                           int sequenced_length, const std::string &letters)
{
    std::string t = std::to_string(static_cast<long long>(seed_time)), r = std::to_string(repetition);
    return ">" + chain + ".t" + t + "." + method + ".r" + r + " chain=" + chain + " seed_time=" + t +
           " method=" + method + " repetition=" + r + " sequenced_length=" + std::to_string(sequenced_length) +
           "\n" + letters + "\n";
}

RebuiltFasta::~RebuiltFasta()
{
    end_stream();
}

bool RebuiltFasta::open(const std::string &path, std::string &error)
{
    path_ = path;
    gzip_ = ends_with_gz(path);
    if (!file_.open(path, error))
        return false;
    if (gzip_ && deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, MEMORY_LEVEL,
                              Z_DEFAULT_STRATEGY) != Z_OK) {
        gzip_ = false;
        file_.abandon();
        error = "cannot write " + path + ": zlib could not start (out of memory)";
        return false;
    }
    return true;
}

// Deflates `size` bytes with `flush` and writes what comes out; with
// Z_FINISH, until the stream's end is written.
bool RebuiltFasta::deflate_into_file(const unsigned char *data, std::size_t size, int flush)
{
    unsigned char out[CHUNK];
    stream_.next_in = const_cast<unsigned char *>(data);  // zlib's interface; it does not write there
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
        stream_.next_out = out;
        stream_.avail_out = sizeof out;
        int rc = deflate(&stream_, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
        file_.write(std::string(reinterpret_cast<char *>(out), sizeof out - stream_.avail_out));
        if (flush == Z_FINISH ? rc == Z_STREAM_END : stream_.avail_out != 0)
            return true;
    }
}

void RebuiltFasta::write(const std::string &text)
{
    if (failed_ || finished_)
        return;
    if (!gzip_) {
        file_.write(text);
        return;
    }
    // One record is at most a few thousand letters: one call of deflate's
    // 32-bit count takes it.
    if (!deflate_into_file(reinterpret_cast<const unsigned char *>(text.data()), text.size(), Z_NO_FLUSH))
        failed_ = true;
}

void RebuiltFasta::end_stream()
{
    if (gzip_)
        deflateEnd(&stream_);
    gzip_ = false;
}

bool RebuiltFasta::finish(std::string &error)
{
    if (!finished_) {
        finished_ = true;
        if (gzip_ && !failed_ && !deflate_into_file(nullptr, 0, Z_FINISH))
            failed_ = true;
        end_stream();
    }
    if (failed_) {
        file_.abandon();
        error = "cannot write " + path_ + ": zlib failed to compress";
        return false;
    }
    return file_.finish(error);
}

bool RebuiltFasta::commit(std::string &error)
{
    return finish(error) && file_.commit(error);
}
