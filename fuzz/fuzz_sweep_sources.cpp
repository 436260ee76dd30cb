// Fuzz target: any bytes as a chain source of the sweep (FASTA, multi-FASTA,
// a chain file, or gzip of any of them), read whole and cut into windows.
// A read either hands on chains of 1 to 5000 letters of A, C, G, T or an
// error that starts with the file's name, and leaves what it was given
// untouched then; the same bytes gzip-compressed read the same; and windows
// are exactly the whole records cut as --window describes.
//
// Input: one flag byte, then (with windows) two bytes of L and two of STEP,
// then the file's bytes. Flag bit 0: cut into windows as well.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chain_source.h"
#include "guarded.h"
#include "oligo.h"
#include "scratch.h"

namespace {

const Chain EARLIER{"earlier", "ACGT"};  // already in the list: a read only appends

bool only_nucleotides(const std::string &letters)
{
    return letters.find_first_not_of("ACGT") == std::string::npos;
}

bool same_chains(const std::vector<Chain> &a, const std::vector<Chain> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].letters != b[i].letters)
            return false;
    return true;
}

struct Read {
    bool ok = false;
    std::vector<Chain> chains;  // those read, EARLIER not among them
    std::vector<RecordWindows> records;
    std::string error;  // without the file's name it starts with
};

Read read_source(const std::string &path, const Windowing &windowing)
{
    Read r;
    std::vector<Chain> chains = {EARLIER};
    std::vector<RecordWindows> records;
    r.ok = read_chain_source(path, chains, r.error, windowing, &records);
    FUZZ_CHECK(!chains.empty() && chains[0].name == EARLIER.name && chains[0].letters == EARLIER.letters);
    if (!r.ok) {
        FUZZ_CHECK(chains.size() == 1 && records.empty());  // whole or not at all
        FUZZ_CHECK(r.error.compare(0, path.size() + 1, path + ":") == 0 ||
                   r.error.compare(0, path.size() + 1, path + ",") == 0);
        r.error.erase(0, path.size());
        return r;
    }
    r.chains.assign(chains.begin() + 1, chains.end());
    r.records = records;
    for (const Chain &c : r.chains) {
        FUZZ_CHECK(!c.name.empty());
        FUZZ_CHECK(!c.letters.empty() && c.letters.size() <= static_cast<std::size_t>(CHAIN_CAPACITY));
        FUZZ_CHECK(only_nucleotides(c.letters));
    }
    return r;
}

std::string gzip_of(const std::uint8_t *data, std::size_t size)
{
    std::string out(compressBound(static_cast<uLong>(size)) + 64, '\0');
    z_stream z{};
    FUZZ_CHECK(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);  // a gzip member
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    FUZZ_CHECK(deflate(&z, Z_FINISH) == Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The windows of records read whole, cut as the option says.
std::vector<Chain> windows_of(const std::vector<Chain> &records, const Windowing &w)
{
    std::vector<Chain> windows;
    for (const Chain &r : records)
        for (std::size_t start = 0; start + static_cast<std::size_t>(w.length) <= r.letters.size();
             start += static_cast<std::size_t>(w.step))
            windows.push_back({r.name + ":" + std::to_string(start + 1) + "-" + std::to_string(start + w.length),
                               r.letters.substr(start, static_cast<std::size_t>(w.length))});
    return windows;
}

void check_windows(const Read &whole, const Read &cut, const Windowing &w)
{
    FUZZ_CHECK(cut.ok || !whole.ok);
    if (!cut.ok)
        return;
    for (const Chain &c : cut.chains)
        FUZZ_CHECK(c.letters.size() == static_cast<std::size_t>(w.length));
    long long kept = 0;
    for (const RecordWindows &r : cut.records) {
        FUZZ_CHECK(r.left_out >= 0 && r.left_out <= r.windows);
        FUZZ_CHECK(r.windows == (r.letters < w.length ? 0 : (r.letters - w.length) / w.step + 1));
        kept += r.windows - r.left_out;
    }
    FUZZ_CHECK(kept == static_cast<long long>(cut.chains.size()));
    // Records that read whole hold A, C, G, T alone: nothing is left out
    // and the windows are theirs.
    if (whole.ok)
        FUZZ_CHECK(same_chains(cut.chains, windows_of(whole.chains, w)) &&
                   cut.records.size() == whole.chains.size());
}

bool is_gzip(const std::uint8_t *data, std::size_t size)
{
    return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::string plain = scratch::dir("fuzz_sweep_sources") + "/source.fa";
    static const std::string zipped = plain + ".gz";
    bool windows = (data[0] & 1) != 0;
    Windowing windowing;
    std::size_t at = 1;
    if (windows) {
        if (size < 5)
            return 0;
        windowing.length = (data[1] | data[2] << 8) % CHAIN_CAPACITY + 1;
        windowing.step = (data[3] | data[4] << 8) % CHAIN_CAPACITY + 1;
        at = 5;
    }
    const std::uint8_t *bytes = data + at;
    std::size_t length = size - at;
    scratch::write_bytes(plain, bytes, length);

    Read whole = read_source(plain, Windowing());
    // Bytes that are gzip already are only read whole: a few kilobytes of
    // them can stand for megabytes, too many windows of one letter to try.
    if (is_gzip(bytes, length))
        return 0;
    std::string compressed = gzip_of(bytes, length);
    scratch::write_bytes(zipped, compressed.data(), compressed.size());
    Read unzipped = read_source(zipped, Windowing());
    FUZZ_CHECK(unzipped.ok == whole.ok && same_chains(unzipped.chains, whole.chains));
    // Past the file's name the messages agree: a chain file is named after
    // the file without ".gz", the same for both.
    FUZZ_CHECK(unzipped.error == whole.error);
    if (windows)
        check_windows(whole, read_source(plain, windowing), windowing);
    return 0;
}
