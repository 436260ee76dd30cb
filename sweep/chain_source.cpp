// Chain sources: files read through zlib, which reads plain files as they
// are and gzip files decompressed, and random chains from the project's
// generator.
#include "chain_source.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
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
// Bytes the windows of one file may take, names and letters: a short STEP
// over a genome holds L / STEP copies of it, which must stay bounded.
constexpr long long WINDOWS_HELD_LIMIT = 1LL << 30;

// Characters of a file one at a time, through a buffer. zlib's end of
// input is trusted only when its stream is complete: a gzip member cut
// short ends with Z_BUF_ERROR, a corrupt one with a read error.
class Reader {
public:
    Reader(gzFile file, const std::string &path) : file_(file), path_(path) {}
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
    bool failed() const { return !failure_.empty(); }
    // Why the file could not be read to its end; empty when it was.
    const std::string &failure() const { return failure_; }

private:
    bool fill()
    {
        if (done_)
            return false;
        int got = gzread(file_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
        if (got > 0) {
            next_ = 0;
            end_ = got;
            bytes_ += got;
            return true;
        }
        done_ = true;
        int code = Z_OK;
        const char *message = gzerror(file_, &code);
        std::string after = " after " + std::to_string(bytes_) + " bytes";
        if (code == Z_BUF_ERROR)
            failure_ = "the gzip data ends early" + after + " (the file is cut short)";
        else if (got < 0 || code != Z_OK)
            failure_ = "cannot read" + after + " (" + zlib_reason(message) + ")";
        return false;
    }
    // gzerror's message without the file's name it starts with.
    std::string zlib_reason(const char *message) const
    {
        std::string reason = message != nullptr && *message ? message : "read error";
        if (reason.compare(0, path_.size() + 2, path_ + ": ") == 0)
            reason.erase(0, path_.size() + 2);
        return reason;
    }
    gzFile file_;
    const std::string &path_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    int next_ = 0, end_ = 0;
    long long bytes_ = 0;  // decompressed so far
    bool done_ = false;
    std::string failure_;
};

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char upper(int c, bool lower_case)
{
    return static_cast<char>(lower_case && c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

bool is_nucleotide(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

// The IUPAC codes a genome may hold besides A, C, G, T: U, the ambiguity
// codes and N. Windows holding them are left out; anything else is refused.
bool is_other_code(char c)
{
    return c != '\0' && std::strchr("URYSWKMBDHVN", c) != nullptr;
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

// One file being read: where its chains go and what its windows took.
struct Source {
    const std::string &path;
    const Windowing &windowing;
    std::vector<Chain> &chains;
    std::vector<RecordWindows> &records;
    long long held = 0;  // bytes its windows take, up to WINDOWS_HELD_LIMIT
};

// Builds one record's chain, or its windows, letter by letter and says what
// is wrong with it.
class RecordCutter {
public:
    RecordCutter(Source &source, int record, const std::string &name, bool lower_case)
        : source_(source), record_(record), name_(name), lower_case_(lower_case),
          length_(source.windowing.length)
    {
        counts_.record = name;
    }

    std::string where() const
    {
        return source_.path + ", record " + std::to_string(record_) + " (" + name_ + ")";
    }
    // The position the next letter would take, 1-based.
    long long position() const { return counts_.letters + 1; }

    // Adds a letter; false with `error` set when it cannot be taken.
    bool add(int c, std::string &error)
    {
        char letter = upper(c, lower_case_);
        bool windows = length_ > 0;
        if (!is_nucleotide(letter) && !(windows && is_other_code(letter))) {
            error = at() + shown(c) + " is not one of A, C, G, T";
            if (!windows && is_other_code(letter))
                error += "; --window L leaves out the windows that hold such letters";
            return false;
        }
        return windows ? add_to_window(letter, error) : add_to_chain(letter, error);
    }

    // The record's chain or its counts handed on; false with `error` set
    // when the record was empty.
    bool finish(std::string &error)
    {
        if (counts_.letters == 0) {
            error = where() + ", position 1: empty record";
            return false;
        }
        if (length_ == 0)
            source_.chains.push_back(Chain{name_, std::move(letters_)});
        else
            source_.records.push_back(counts_);
        return true;
    }

private:
    std::string at() const { return where() + ", position " + std::to_string(position()) + ": "; }

    bool add_to_chain(char letter, std::string &error)
    {
        if (letters_.size() == static_cast<std::size_t>(CHAIN_CAPACITY)) {
            error = at() + "more than " + std::to_string(CHAIN_CAPACITY) +
                    " letters; --window L[:STEP] cuts longer records into windows";
            return false;
        }
        letters_ += letter;
        ++counts_.letters;
        return true;
    }

    // Letters before the next window's start are never kept, so the buffer
    // holds at most the window being filled: a genome is never held whole.
    bool add_to_window(char letter, std::string &error)
    {
        long long p = counts_.letters++;  // 0-based
        if (!is_nucleotide(letter))
            last_other_ = p;
        if (p < next_start_)
            return true;  // between windows when STEP > L
        if (letters_.empty())
            letters_start_ = p;
        letters_ += letter;
        if (p + 1 - next_start_ < length_)
            return true;
        ++counts_.windows;
        if (last_other_ >= next_start_)
            ++counts_.left_out;
        else if (!keep_window(error))
            return false;
        next_start_ += source_.windowing.step;
        long long drop = std::min(next_start_, p + 1) - letters_start_;
        letters_.erase(0, static_cast<std::size_t>(drop));
        letters_start_ += drop;
        return true;
    }

    bool keep_window(std::string &error)
    {
        Chain window{name_ + ":" + std::to_string(next_start_ + 1) + "-" + std::to_string(next_start_ + length_),
                     letters_.substr(static_cast<std::size_t>(next_start_ - letters_start_),
                                     static_cast<std::size_t>(length_))};
        source_.held += static_cast<long long>(sizeof(Chain) + window.name.size() + window.letters.size());
        if (source_.held > WINDOWS_HELD_LIMIT) {
            error = at() + "the windows so far take more than " + std::to_string(WINDOWS_HELD_LIMIT >> 20) +
                    " MiB; give --window a longer STEP";
            return false;
        }
        source_.chains.push_back(std::move(window));
        return true;
    }

    Source &source_;
    int record_;
    const std::string &name_;
    bool lower_case_;  // FASTA takes acgt too; hybridex's chain files do not
    int length_;       // of a window; 0 for the whole record
    RecordWindows counts_;
    std::string letters_;          // the record's, or the window's from letters_start_ on
    long long letters_start_ = 0;
    long long next_start_ = 0;     // the next window's first letter, 0-based
    long long last_other_ = -1;    // the last letter other than A, C, G, T
};

// The reader's failure, with the record and the position where it came to
// light; true when there was none.
bool read_to_end(const Reader &in, const RecordCutter &cutter, std::string &error)
{
    if (!in.failed())
        return true;
    error = cutter.where() + ", position " + std::to_string(cutter.position()) + ": " + in.failure();
    return false;
}

// A chain file: a header line, then the chain as one word; what follows the
// word is ignored, as hybridex ignores it.
bool read_chain_file(Reader &in, bool header_read, Source &source, std::string &error)
{
    int c = header_read ? '\n' : EOF;
    long looked = 0;
    if (!header_read)
        do
            c = in.get();
        while (c != EOF && c != '\n' && ++looked < LOOK_AHEAD);
    if (c != '\n') {
        error = source.path + ": no header line (a chain file starts with one, a FASTA file with '>')";
        return false;
    }
    do
        c = in.get();
    while (c != EOF && is_space(c));
    std::string name = base_name(source.path);
    RecordCutter cutter(source, 1, name, false);
    for (; c != EOF && !is_space(c); c = in.get())
        if (!cutter.add(c, error))
            return false;
    return read_to_end(in, cutter, error) && cutter.finish(error);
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
    if (in.failed()) {
        error = path + ", record " + std::to_string(record) + ", header: " + in.failure();
        return false;
    }
    if (name.empty()) {
        error = path + ", record " + std::to_string(record) + ": a header without a name";
        return false;
    }
    return true;
}

// Records of any line length; blanks, tabs and CR inside sequence lines
// and blank lines between them are skipped.
bool read_fasta(Reader &in, Source &source, std::string &error)
{
    int record = 0;
    while (in.peek() != EOF) {
        if (in.peek() != '>') {
            in.get();  // white space before the first header
            continue;
        }
        in.get();
        ++record;
        std::string name;
        if (!read_fasta_name(in, source.path, record, name, error))
            return false;
        RecordCutter cutter(source, record, name, true);
        int c;
        while ((c = in.peek()) != EOF && c != '>') {
            in.get();
            if (!is_space(c) && !cutter.add(c, error))
                return false;
        }
        if (!read_to_end(in, cutter, error) || !cutter.finish(error))
            return false;
    }
    return true;
}

}  // namespace

bool read_chain_source(const std::string &path, std::vector<Chain> &chains, std::string &error,
                       const Windowing &windowing, std::vector<RecordWindows> *records)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open";
        return false;
    }
    std::unique_ptr<Reader> in(new Reader(file, path));
    // The first character after white space tells the layouts apart. When a
    // line break came before it, a chain file's header line was empty and
    // the word starts here.
    bool header_read = false;
    long looked = 0;
    while (is_space(in->peek()) && ++looked < LOOK_AHEAD)
        header_read = in->get() == '\n' || header_read;
    std::vector<Chain> read;
    std::vector<RecordWindows> counts;
    Source source{path, windowing, read, counts};
    bool ok = in->peek() == '>' ? read_fasta(*in, source, error) : read_chain_file(*in, header_read, source, error);
    // Whatever went wrong once the data broke off was caused by the break:
    // it is the error, unless a record's position already names it.
    if (in->failed() && (ok || error.find(in->failure()) == std::string::npos)) {
        error = path + ": " + in->failure();
        ok = false;
    }
    // gzclose reports what reading may not have: a stream that ended midway.
    int closed = gzclose(file);
    if (ok && closed != Z_OK) {
        error = path + ": " + (closed == Z_BUF_ERROR ? "the gzip data ends early (the file is cut short)" : "cannot read");
        ok = false;
    }
    if (!ok)
        return false;
    chains.insert(chains.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    if (records != nullptr)
        records->insert(records->end(), counts.begin(), counts.end());
    return true;
}

std::string windows_note(const RecordWindows &record, const Windowing &windowing)
{
    std::string of = " windows of " + std::to_string(windowing.length) + " letters";
    if (record.windows == 0)
        return record.record + ": " + std::to_string(record.letters) + " letters, shorter than one window of " +
               std::to_string(windowing.length) + "; no window";
    if (record.left_out == 0)
        return "";
    return record.record + ": " + std::to_string(record.left_out) + " of " + std::to_string(record.windows) + of +
           " left out for letters other than A C G T";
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
