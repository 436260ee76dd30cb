// Chain sources: files read through zlib, which reads plain files as they
// are and gzip files decompressed, and random chains from the project's
// generator.
#include "chain_source.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <set>

#include "oligo.h"
#include "output_file.h"
#include "platform.h"
#include "random.h"

namespace {

constexpr int NAME_ROOM = 256;  // characters of a FASTA name
// How far a chain file's header line may reach, as hybridex's reader has it:
// an endless device has no header end and is not a chain file.
constexpr long LOOK_AHEAD = 64L << 20;
constexpr int SAFE_NAME_ROOM = 64;

// Characters of a file one at a time, through a buffer.
class Reader {
public:
    explicit Reader(gzFile file) : file_(file) {}
    int get()
    {
        if (next_ == end_ && !fill())
            return EOF;
        return static_cast<unsigned char>(buffer_[next_++]);
    }
    int peek()
    {
        if (next_ == end_ && !fill())
            return EOF;
        return static_cast<unsigned char>(buffer_[next_]);
    }
    bool failed() const { return failed_; }

private:
    bool fill()
    {
        if (failed_ || done_)
            return false;
        int got = gzread(file_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
        if (got < 0)
            failed_ = true;
        if (got <= 0) {
            done_ = true;
            return false;
        }
        next_ = 0;
        end_ = got;
        return true;
    }
    gzFile file_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    int next_ = 0, end_ = 0;
    bool failed_ = false, done_ = false;
};

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char nucleotide_of(int c, bool lower_case)
{
    if (lower_case && c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    return (c == 'A' || c == 'C' || c == 'G' || c == 'T') ? static_cast<char>(c) : '\0';
}

// A character as a message shows it: printable ones quoted, others in hex.
std::string shown(int c)
{
    char text[16];
    if (c >= 0x20 && c < 0x7F)
        std::snprintf(text, sizeof text, "'%c'", c);
    else
        std::snprintf(text, sizeof text, "byte 0x%02X", c);
    return text;
}

// The file's name without its folder, ".gz" and its last extension.
std::string base_name(const std::string &path)
{
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
        name.resize(name.size() - 3);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name.empty() ? path : name;
}

// Builds one record's chain letter by letter and says what is wrong with it.
struct RecordCheck {
    const std::string &path;
    int record;
    const std::string &name;
    bool lower_case;  // FASTA takes acgt too; hybridex's chain files do not

    std::string where() const
    {
        return path + ", record " + std::to_string(record) + " (" + name + ")";
    }
    // Adds a letter; false with `error` set when it is not a nucleotide or
    // would be the 5001st.
    bool add(Chain &chain, int c, std::string &error) const
    {
        char letter = nucleotide_of(c, lower_case);
        long position = static_cast<long>(chain.letters.size()) + 1;
        if (letter == '\0') {
            error = where() + ", position " + std::to_string(position) + ": " + shown(c) +
                    " is not one of A, C, G, T";
            return false;
        }
        if (chain.letters.size() == static_cast<std::size_t>(CHAIN_CAPACITY)) {
            error = where() + ", position " + std::to_string(position) + ": more than " +
                    std::to_string(CHAIN_CAPACITY) + " letters";
            return false;
        }
        chain.letters += letter;
        return true;
    }
    bool finish(const Chain &chain, std::string &error) const
    {
        if (chain.letters.empty()) {
            error = where() + ", position 1: empty record";
            return false;
        }
        return true;
    }
};

// A chain file: a header line, then the chain as one word; what follows the
// word is ignored, as hybridex ignores it.
bool read_chain_file(Reader &in, bool header_read, const std::string &path, std::vector<Chain> &chains,
                     std::string &error)
{
    int c = header_read ? '\n' : EOF;
    long looked = 0;
    if (!header_read)
        do
            c = in.get();
        while (c != EOF && c != '\n' && ++looked < LOOK_AHEAD);
    if (c != '\n') {
        error = path + ": no header line (a chain file starts with one, a FASTA file with '>')";
        return false;
    }
    do
        c = in.get();
    while (c != EOF && is_space(c));
    Chain chain{base_name(path), {}};
    RecordCheck check{path, 1, chain.name, false};
    for (; c != EOF && !is_space(c); c = in.get())
        if (!check.add(chain, c, error))
            return false;
    if (!check.finish(chain, error))
        return false;
    chains.push_back(chain);
    return true;
}

// The header's first word; the rest of the line is read past.
bool read_fasta_name(Reader &in, const std::string &path, int record, std::string &name, std::string &error)
{
    int c = in.get();
    while (c == ' ' || c == '\t')
        c = in.get();
    name.clear();
    for (; c != EOF && !is_space(c); c = in.get()) {
        if (name.size() == static_cast<std::size_t>(NAME_ROOM)) {
            error = path + ", record " + std::to_string(record) + ": a name longer than " +
                    std::to_string(NAME_ROOM) + " characters";
            return false;
        }
        name += static_cast<char>(c);
    }
    while (c != EOF && c != '\n')
        c = in.get();
    if (name.empty()) {
        error = path + ", record " + std::to_string(record) + ": a header without a name";
        return false;
    }
    return true;
}

// Records of any line length; blanks, tabs and CR inside sequence lines
// and blank lines between them are skipped.
bool read_fasta(Reader &in, const std::string &path, std::vector<Chain> &chains, std::string &error)
{
    int record = 0;
    while (in.peek() != EOF) {
        if (in.peek() != '>') {
            in.get();  // white space before the first header
            continue;
        }
        in.get();
        ++record;
        Chain chain;
        if (!read_fasta_name(in, path, record, chain.name, error))
            return false;
        RecordCheck check{path, record, chain.name, true};
        int c;
        while ((c = in.peek()) != EOF && c != '>') {
            in.get();
            if (!is_space(c) && !check.add(chain, c, error))
                return false;
        }
        if (!check.finish(chain, error))
            return false;
        chains.push_back(chain);
    }
    return true;
}

}  // namespace

bool read_chain_source(const std::string &path, std::vector<Chain> &chains, std::string &error)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open";
        return false;
    }
    std::unique_ptr<Reader> in(new Reader(file));
    // The first character after white space tells the layouts apart. When a
    // line break came before it, a chain file's header line was empty and
    // the word starts here.
    bool header_read = false;
    long looked = 0;
    while (is_space(in->peek()) && ++looked < LOOK_AHEAD)
        header_read = in->get() == '\n' || header_read;
    std::vector<Chain> read;
    bool ok = in->peek() == '>' ? read_fasta(*in, path, read, error)
                                : read_chain_file(*in, header_read, path, read, error);
    bool failed = in->failed();
    gzclose(file);
    if (failed) {
        error = path + ": cannot read";
        return false;
    }
    if (!ok)
        return false;
    chains.insert(chains.end(), read.begin(), read.end());
    return true;
}

std::vector<Chain> random_chains(unsigned seed, int count, const std::vector<int> &lengths)
{
    std::vector<Chain> chains;
    random_seed(seed);
    for (int length : lengths)
        for (int k = 1; k <= count; ++k) {
            Chain chain{"random_" + std::to_string(length) + "_" + std::to_string(k), {}};
            for (int i = 0; i < length; ++i)
                chain.letters += NUCLEOTIDES[random_next() % 4];
            chains.push_back(chain);
        }
    return chains;
}

std::string safe_file_name(const std::string &name)
{
    std::string safe;
    for (char c : name.substr(0, SAFE_NAME_ROOM)) {
        bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || (c == '.' && !safe.empty());
        safe += kept ? c : '_';
    }
    return safe.empty() ? "_" : safe;
}

bool save_chains(const std::string &dir, const std::vector<Chain> &chains, std::string &error)
{
    if (!make_folder(dir)) {
        error = "cannot make the folder " + dir;
        return false;
    }
    std::set<std::string> names;
    for (const Chain &chain : chains)
        if (!names.insert(safe_file_name(chain.name)).second) {
            error = "two chains would be saved as " + dir + "/" + safe_file_name(chain.name) + ".txt";
            return false;
        }
    for (const Chain &chain : chains) {
        OutputFile file;
        if (!file.open(dir + "/" + safe_file_name(chain.name) + ".txt", error))
            return false;
        // The layout chainsmith writes: header line, the chain, an empty line.
        file.write("Generated DNA chain: \n" + chain.letters + "\n\n");
        if (!file.commit(error))
            return false;
    }
    return true;
}
