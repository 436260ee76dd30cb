// A private directory for a fuzz target's files, made on first use and
// removed with its content when the process exits normally.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace scratch {

inline std::string &path_storage()
{
    static std::string path;
    return path;
}

inline int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return std::remove(path);
}

inline void remove_all()
{
    if (!path_storage().empty())
        nftw(path_storage().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// The directory's path; aborts when none can be made, since no input could
// then be tried.
inline const std::string &dir(const char *prefix)
{
    std::string &path = path_storage();
    if (path.empty()) {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
        std::atexit(remove_all);
    }
    return path;
}

// Replaces the file's content with `size` bytes; aborts on failure.
inline void write_bytes(const std::string &file, const void *bytes, std::size_t size)
{
    std::FILE *out = std::fopen(file.c_str(), "wb");
    if (out == nullptr || (size > 0 && std::fwrite(bytes, 1, size, out) != size) || std::fclose(out) != 0) {
        std::perror(file.c_str());
        std::abort();
    }
}

}  // namespace scratch
