// A private directory for a fuzz target's files, made on first use and
// removed with its content when the process exits normally.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <process.h>

#include <filesystem>
#include <system_error>
#else
#include <ftw.h>
#include <unistd.h>
#endif

namespace scratch {

inline std::string &path_storage()
{
    static std::string path;
    return path;
}

#ifdef _WIN32

inline void remove_all()
{
    std::error_code failed;
    if (!path_storage().empty())
        std::filesystem::remove_all(path_storage(), failed);
}

// A new directory named from `prefix` in the temporary folder.
inline bool make_unique_dir(const char *prefix, std::string &path)
{
    std::error_code failed;
    std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed)
        return false;
    for (unsigned n = 0; n < 1000; ++n) {
        std::filesystem::path candidate = base / (std::string(prefix) + "-" + std::to_string(_getpid()) + "-" +
                                                  std::to_string(n));
        if (std::filesystem::create_directory(candidate, failed)) {
            path = candidate.string();
            return true;
        }
    }
    return false;
}

#else

inline int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return std::remove(path);
}

inline void remove_all()
{
    if (!path_storage().empty())
        nftw(path_storage().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

inline bool make_unique_dir(const char *prefix, std::string &path)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        return false;
    path = pattern;
    return true;
}

#endif

// The directory's path; aborts when none can be made, since no input could
// then be tried.
inline const std::string &dir(const char *prefix)
{
    std::string &path = path_storage();
    if (path.empty()) {
        if (!make_unique_dir(prefix, path)) {
            std::perror("scratch directory");
            std::abort();
        }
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
