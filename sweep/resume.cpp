// The resume record of a sweep: written whole at each checkpoint, read back
// and checked against the sweep asked for before a partial is continued.
#include "resume.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "output_file.h"
#include "platform.h"

namespace {

const char FIRST_LINE[] = "hybridex-sweep resume record 1";
// The record holds the summary state, which grows with the values a cell's
// measures take but not with the tables; far past any real record.
constexpr long long RECORD_LIMIT = 256LL << 20;

// FNV-1a over every chain's name and letters, each ended by a zero byte.
std::string chains_hash(const std::vector<Chain> &chains)
{
    std::uint64_t hash = 1469598103934665603ULL;
    auto add = [&hash](const std::string &text) {
        for (unsigned char c : text)
            hash = (hash ^ c) * 1099511628211ULL;
        hash = hash * 1099511628211ULL;
    };
    for (const Chain &chain : chains) {
        add(chain.name);
        add(chain.letters);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::to_string(chains.size()) + " chains, hash " + text;
}

template <typename T, typename Label>
std::string joined(const std::vector<T> &items, Label label)
{
    std::string text;
    for (const T &item : items)
        text += (text.empty() ? "" : ",") + label(item);
    return text;
}

// "name value" lines as a list of pairs.
std::vector<std::pair<std::string, std::string>> fields_of(const std::string &fingerprint)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream lines(fingerprint);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.find(' ');
        fields.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return fields;
}

// What differs between the fingerprint there and here, for the message.
std::string difference(const std::string &there, const std::string &here)
{
    auto a = fields_of(there), b = fields_of(here);
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::string value = i < a.size() && a[i].first == b[i].first ? a[i].second : "(none)";
        if (value == b[i].second)
            continue;
        if (b[i].first == "columns")
            return "its columns differ (another build of hybridex-sweep): " + value + " there, " + b[i].second +
                   " here";
        return b[i].first + " " + value + " there, " + b[i].second + " here";
    }
    return "its record lists other options";
}

bool read_bounded(const std::string &path, std::string &text, std::string &error)
{
    long long size = file_size(path);
    if (size > RECORD_LIMIT) {
        error = path + ": " + std::to_string(size) + " bytes, more than a resume record holds";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(&text[0], size)) {
        error = "cannot read " + path + " whole";
        return false;
    }
    return true;
}

}  // namespace

std::string resume_record_path(const std::string &out)
{
    return out + ".resume";
}

std::string sweep_fingerprint(const SweepOptions &o, const SweepPlan &plan)
{
    std::string header = rows_header();
    auto number = [](int n) { return std::to_string(n); };
    std::string text;
    text += "columns " + header.substr(0, header.size() - 2) + "\n";
    text += "--tables " + number(plan.tables) + "\n";
    text += "--repetitions " + number(plan.repetitions) + "\n";
    text += "--seed " + std::to_string(plan.seed) + "\n";
    text += "--shard " + number(o.shard_index) + "/" + number(o.shard_count) + "\n";
    text += "--errors " + joined(plan.errors, number) + "\n";
    text += "--negative " + joined(plan.negatives, number) + "\n";
    text += "--temperatures " + temperatures_label(plan.temperatures) + "\n";
    text += "--library " + joined(plan.libraries, library_label) + "\n";
    text += "--method " + joined(plan.methods, [](const RebuildMethod *m) { return std::string(m->name); }) + "\n";
    // Last: the chains follow from the seed and the options above.
    text += "chains " + chains_hash(plan.chains) + "\n";
    return text;
}

bool load_resume_point(const std::string &out, const std::string &fingerprint, ResumePoint &point,
                       std::string &error)
{
    std::string record_path = resume_record_path(out), partial = OutputFile::partial_path(out);
    long long partial_size = file_size(partial);
    // Without a partial there is nothing to go on from, whatever the record
    // says: the run starts afresh and replaces both.
    if (partial_size < 0 || file_size(record_path) < 0)
        return true;
    std::string text;
    if (!read_bounded(record_path, text, error))
        return false;
    std::string fields = std::string(FIRST_LINE) + "\n" + fingerprint;
    std::size_t kept_at = text.find("\nkept ");
    if (text.compare(0, std::string(FIRST_LINE).size(), FIRST_LINE) != 0 || kept_at == std::string::npos) {
        error = record_path + ": not a resume record of hybridex-sweep";
        return false;
    }
    std::string there = text.substr(0, kept_at + 1);
    if (there != fields) {
        error = partial + " is from another sweep: " +
                difference(there.substr(there.find('\n') + 1), fingerprint) + "; remove it and " + record_path +
                " to start afresh";
        return false;
    }
    std::istringstream rest(text.substr(kept_at + 1));
    std::string word, summary_word;
    ResumePoint p;
    if (!(rest >> word >> p.tables >> p.bytes >> summary_word) || word != "kept" || summary_word != "summary" ||
        p.tables < 0 || p.bytes < 0) {
        error = record_path + ": its kept line is not as written";
        return false;
    }
    rest.ignore(1);  // the line break after "summary"
    p.summary.assign(std::istreambuf_iterator<char>(rest), std::istreambuf_iterator<char>());
    if (partial_size < p.bytes) {
        error = partial + " holds " + std::to_string(partial_size) + " bytes, fewer than the " +
                std::to_string(p.bytes) + " of the " + std::to_string(p.tables) + " whole tables " + record_path +
                " counts";
        return false;
    }
    point = p;
    return true;
}

bool save_resume_point(const std::string &out, const std::string &fingerprint, const ResumePoint &point,
                       std::string &error)
{
    // Under a stable name: a kill mid-write leaves one file that the next
    // checkpoint overwrites, never one per run.
    OutputFile record;
    if (!record.open_resumable(resume_record_path(out), -1, error))
        return false;
    record.write(std::string(FIRST_LINE) + "\n" + fingerprint + "kept " + std::to_string(point.tables) + " " +
                 std::to_string(point.bytes) + "\nsummary\n" + point.summary);
    return record.sync(error) && record.commit(error);
}

void drop_resume_point(const std::string &out)
{
    std::remove(resume_record_path(out).c_str());
    std::remove(OutputFile::partial_path(resume_record_path(out)).c_str());
}
