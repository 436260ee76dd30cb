// Whole-or-nothing outputs, gzip-compressed through zlib's deflate when the
// name ends in ".gz"; every call's result is checked.
#include "gzip_output.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Writes bytes to an output file, through a deflate stream when the name given to open ends in
// ".gz" and unchanged otherwise. A non-null stream_ tells the two paths apart; it lives from a
// successful open until finish. write feeds pump, which hands compressed chunks to file_, and
// finish drains the compressor before closing the file. commit goes through finish first.
constexpr int GZIP_WINDOW = 15 + 16;  // the largest window, with a gzip header and trailer
constexpr int MEMORY_LEVEL = 8;       // zlib's default
constexpr std::size_t CHUNK = 1 << 16;

}  // namespace

struct GzipOutput::Stream {
    z_stream z;
    unsigned char out[CHUNK];
};

bool gzip_name(const std::string &path)
{
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
}

GzipOutput::GzipOutput() = default;

GzipOutput::~GzipOutput()
{
    // finish and a failed open both reset stream_, so deflateEnd is reached here for a stream that
    // was started and not finished.
    if (stream_)
        deflateEnd(&stream_->z);
}

bool GzipOutput::open(const std::string &path, std::string &error)
{
    path_ = path;
    if (!file_.open(path, error))
        return false;
    if (!gzip_name(path))
        return true;
    stream_.reset(new Stream());
    std::memset(&stream_->z, 0, sizeof stream_->z);
    if (deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW, MEMORY_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        stream_.reset();
        file_.abandon();
        error = "cannot write " + path + ": the gzip compressor could not start (out of memory)";
        return false;
    }
    return true;
}

bool GzipOutput::pump(int flush)
{
    z_stream &z = stream_->z;
    int status;
    // A full buffer may mean more output is waiting, so deflate runs again until it leaves room:
    // 150000 compressed bytes go out as 65536, 65536 and 18928.
    do {
        z.next_out = stream_->out;
        z.avail_out = CHUNK;
        status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR)
            return false;
        file_.write(std::string(reinterpret_cast<const char *>(stream_->out), CHUNK - z.avail_out));
    } while (z.avail_out == 0);
    // Running out of input is normal while writing, but a finished stream must have reached
    // Z_STREAM_END, or its trailer would be missing.
    return flush != Z_FINISH || status == Z_STREAM_END;
}

void GzipOutput::write(const std::string &bytes)
{
    if (failed_ || bytes.empty())
        return;
    if (!stream_) {
        file_.write(bytes);
        return;
    }
    // Fed in pieces that avail_in, an unsigned int, always holds.
    for (std::size_t at = 0; at < bytes.size() && !failed_; at += CHUNK) {
        stream_->z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data() + at));
        stream_->z.avail_in = static_cast<uInt>(std::min(CHUNK, bytes.size() - at));
        failed_ = !pump(Z_NO_FLUSH);
    }
}

bool GzipOutput::finish(std::string &error)
{
    // A second call, as from commit after finish, skips the compressor.
    if (!finished_ && stream_) {
        stream_->z.next_in = nullptr;
        stream_->z.avail_in = 0;
        failed_ = failed_ || !pump(Z_FINISH);
        deflateEnd(&stream_->z);
        stream_.reset();
    }
    finished_ = true;
    if (failed_) {
        file_.abandon();
        error = "cannot write " + path_ + ": the gzip compressor failed";
        return false;
    }
    return file_.finish(error);
}

bool GzipOutput::commit(std::string &error)
{
    return finish(error) && file_.commit(error);
}
