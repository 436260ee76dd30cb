// Outputs written whole or not at all under the name asked for.
#include "output_file.h"

#include <cerrno>
#include <cstring>

#include "platform.h"

namespace {

// A code of 0 stands for a failure that left errno untouched, so it gets a plain phrase instead of
// strerror's text for "no error".
std::string reason(int code)
{
    return code != 0 ? std::strerror(code) : "write failed";
}

}  // namespace

OutputFile::~OutputFile()
{
    // After a commit there is neither an open file nor a temporary left, so this does nothing; on
    // every earlier exit it closes the file and drops the temporary.
    abandon();
}

bool OutputFile::open(const std::string &path, std::string &error)
{
    path_ = path;
    failed_ = false;
    finished_ = false;
    resumable_ = false;
    write_errno_ = 0;
    size_ = 0;
    if (path == "-") {
        file_ = stdout;
        writing_ = path;
        temporary_ = false;
        return true;
    }
    // A device or pipe cannot be replaced by a rename, so it is opened under its own name and
    // commit has nothing to move.
    temporary_ = !is_special_file(path);
    if (!temporary_) {
        file_ = std::fopen(path.c_str(), "wb");
        writing_ = path;
    } else {
        // Unique among the sweeps running at once (process id) and among
        // this sweep's outputs (attempt number).
        for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
            writing_ = path + ".partial-" + std::to_string(process_id()) + "-" + std::to_string(attempt);
            errno = 0;
            file_ = create_new_file(writing_);
            // Only a taken name is worth another attempt; a missing folder or a refused permission
            // would fail the same way each time.
            if (file_ == nullptr && errno != EEXIST)
                break;
        }
    }
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + reason(errno);
        return false;
    }
    // Registered only once the file exists, so an interrupt removes nothing this output did not
    // create. open_resumable does not register its file, which therefore survives an interrupt.
    if (temporary_)
        remove_on_interrupt(writing_);
    return true;
}

bool OutputFile::open_resumable(const std::string &path, long long keep, std::string &error)
{
    path_ = path;
    writing_ = partial_path(path);
    failed_ = false;
    finished_ = false;
    write_errno_ = 0;
    temporary_ = true;
    resumable_ = true;
    errno = 0;
    // "r+b" needs an existing file and leaves its bytes in place, where "wb" would empty it. It
    // starts at the beginning, hence the seek to the end below before anything is appended.
    file_ = std::fopen(writing_.c_str(), keep < 0 ? "wb" : "r+b");
    if (file_ == nullptr) {
        error = "cannot write " + writing_ + ": " + reason(errno);
        return false;
    }
    // Kept bytes count towards the size: with keep 1200, a write of 300 bytes brings it to 1500.
    size_ = keep < 0 ? 0 : keep;
    // Bytes past those kept are the start of a table that was cut short.
    if (keep >= 0 && (!cut_file(file_, keep) || std::fseek(file_, 0, SEEK_END) != 0)) {
        error = "cannot cut " + writing_ + " to its " + std::to_string(keep) + " bytes of whole tables: " +
                reason(errno);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool OutputFile::sync(std::string &error)
{
    if (file_ != nullptr && !failed_ && file_ != stdout) {
        errno = 0;
        if (!sync_file(file_)) {
            failed_ = true;
            write_errno_ = errno;
        }
    }
    if (failed_)
        error = "cannot write " + path_ + ": " + reason(write_errno_);
    return !failed_;
}

void OutputFile::write(const std::string &bytes)
{
    // Once a write has failed, later ones are dropped, so the error code of the first failure is
    // the one reported.
    if (file_ == nullptr || failed_ || bytes.empty())
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        write_errno_ = errno;
    }
    size_ += static_cast<long long>(bytes.size());
}

bool OutputFile::finish(std::string &error)
{
    // commit calls finish again after a caller has already done so; the second call only repeats
    // the first result.
    if (finished_)
        return !failed_ || report(error);
    if (file_ == nullptr) {
        error = "cannot write " + path_ + ": not open";
        return false;
    }
    errno = 0;
    // Buffered bytes may fail only here or at the close, so both are checked before any rename. An
    // earlier failure keeps its own code.
    if (std::fflush(file_) != 0 && !failed_) {
        failed_ = true;
        write_errno_ = errno;
    }
    if (std::ferror(file_) != 0 && !failed_) {
        failed_ = true;
        write_errno_ = errno;
    }
    if (file_ != stdout) {
        errno = 0;
        if (std::fclose(file_) != 0 && !failed_) {
            failed_ = true;
            write_errno_ = errno;
        }
    }
    file_ = nullptr;
    finished_ = true;
    return !failed_ || report(error);
}

bool OutputFile::commit(std::string &error)
{
    if (!finish(error))
        return false;
    if (temporary_ && !replace_file(writing_, path_)) {
        failed_ = true;
        write_errno_ = errno;
        return report(error);
    }
    // The temporary name is gone after the rename, so its interrupt slot is freed; clearing
    // temporary_ keeps the destructor from removing anything.
    forget_on_interrupt(writing_);
    temporary_ = false;
    return true;
}

bool OutputFile::report(std::string &error)
{
    error = "cannot write " + path_ + ": " + reason(write_errno_);
    drop_temporary();
    return false;
}

void OutputFile::abandon()
{
    if (file_ != nullptr && file_ != stdout)
        std::fclose(file_);
    file_ = nullptr;
    drop_temporary();
}

void OutputFile::drop_temporary()
{
    // A resumable file stays on disk for the next run, yet temporary_ is cleared in either case,
    // so a second call does nothing.
    if (temporary_ && !resumable_) {
        std::remove(writing_.c_str());
        forget_on_interrupt(writing_);
    }
    temporary_ = false;
}
