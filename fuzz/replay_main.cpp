// Replays inputs through a fuzz target without libFuzzer: each argument is a
// file or a directory of files (taken in name order), and with no argument
// one input is read from standard input. A failed check aborts, so a replay
// of the corpus is a regression test in any build.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

bool read_all(std::FILE *file, std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    unsigned char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return std::ferror(file) == 0;
}

bool replay_file(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bool read = read_all(file, bytes);
    std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

// Files of a directory in name order, so that every replay runs the same way.
bool list_directory(const std::string &path, std::vector<std::string> &files)
{
    DIR *dir = opendir(path.c_str());
    if (dir == nullptr)
        return false;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat info;
        std::string full = path + "/" + name;
        if (name[0] != '.' && stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back(full);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::vector<std::uint8_t> bytes;
        if (!read_all(stdin, bytes))
            return 2;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        std::fprintf(stderr, "replayed 1 input from standard input\n");
        return 0;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> files;
        struct stat info;
        if (stat(argv[i], &info) == 0 && S_ISDIR(info.st_mode)) {
            if (!list_directory(argv[i], files) || files.empty()) {
                std::fprintf(stderr, "no inputs in %s\n", argv[i]);
                return 2;
            }
        } else {
            files.push_back(argv[i]);
        }
        for (const std::string &file : files) {
            if (!replay_file(file))
                return 2;
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return 0;
}
