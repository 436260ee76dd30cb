// Planning a sweep, running its tables on a pool of threads, and writing
// rows, summary and plot.
#include "sweep.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <map>
#include <thread>

#include "clock.h"
#include "csv.h"
#include "determined.h"
#include "gzip_output.h"
#include "library.h"
#include "output_file.h"
#include "platform.h"
#include "plot.h"
#include "progress.h"
#include "rebuilt_fasta.h"
#include "resume.h"
#include "summary.h"

namespace {

constexpr long long SEED_VALUES = 1LL << 32;  // the generator is seeded with 32 bits
constexpr int CHANCE_PAIRS = 8;
constexpr long long TABLES_LIMIT = 100000000;

// One row of the CSV: a table's place and one of its repetitions.
struct Row {
    const SweepPlan &plan;
    const TablePlace &place;
    const TableResult &table;
    const RepetitionResult &rep;
    int chain_length() const { return static_cast<int>(plan.chains[place.chain].letters.size()); }
    const LibraryChoice &library() const { return plan.libraries[static_cast<std::size_t>(place.library)]; }
};

std::string contig_cell(const Row &r, std::string (*value)(const ContigMeasures &))
{
    return r.rep.contig_measures ? value(*r.rep.contig_measures) : "";
}

struct Column {
    const char *name;
    std::string (*value)(const Row &);
};

std::string number(long long n)
{
    return std::to_string(n);
}

// The columns, in the order users' scripts rely on. Append only.
const Column COLUMNS[] = {
    {"chain", [](const Row &r) { return r.plan.chains[r.place.chain].name; }},
    {"chain_length", [](const Row &r) { return number(r.chain_length()); }},
    {"error_percent", [](const Row &r) { return number(r.place.error_percent); }},
    {"error_count", [](const Row &r) { return number(r.table.error_count); }},
    {"seed_time", [](const Row &r) { return number(r.place.seed_time); }},
    {"library_low", [](const Row &r) { return number(r.table.library_low); }},
    {"library_high", [](const Row &r) { return number(r.table.library_high); }},
    {"joined_rows", [](const Row &r) { return number(r.table.joined_rows); }},
    {"repetition", [](const Row &r) { return number(r.rep.repetition); }},
    {"sequenced_length", [](const Row &r) { return number(r.rep.sequenced_length); }},
    // As hybridex prints it: the single-precision value with two decimals.
    {"compatibility", [](const Row &r) { return fixed(r.rep.compatibility, 2); }},
    {"edit_distance", [](const Row &r) { return number(r.rep.alignment.edit_distance); }},
    {"identity", [](const Row &r) { return fixed(r.rep.alignment.identity, 6); }},
    {"longest_agreeing_run", [](const Row &r) { return number(r.rep.alignment.longest_agreeing_run); }},
    {"exact", [](const Row &r) { return number(r.rep.exact ? 1 : 0); }},
    {"negative_percent", [](const Row &r) { return number(r.place.negative_percent); }},
    {"removed_rows", [](const Row &r) { return number(r.table.removed_rows); }},
    {"library", [](const Row &r) { return library_label(r.library()); }},
    // Only isothermal libraries have temperatures.
    {"temperatures",
     [](const Row &r) {
         return r.library().kind == LibraryKind::isothermal ? temperatures_label(r.plan.temperatures) : "";
     }},
    {"repeated_oligos", [](const Row &r) { return number(r.plan.repeated_oligos(r.place)); }},
    {"method", [](const Row &r) { return std::string(r.rep.method->name); }},
    // The sweep's own seed, so that a row names the whole sweep it came from.
    {"sweep_seed", [](const Row &r) { return number(r.plan.seed); }},
    {"determined", [](const Row &r) { return r.plan.determined_verdict(r.place); }},
    // The table's number in the whole sweep (1 to sweep_tables) and the
    // sweep's count of tables, so that rows put together from shards show
    // a table missing or held twice.
    {"table", [](const Row &r) { return number((r.place.seed_time - r.plan.seed) / r.plan.spacing); }},
    {"sweep_tables", [](const Row &r) { return number(r.plan.total_tables()); }},
    // Measured against the chain; empty for a method without contigs.
    {"contigs", [](const Row &r) { return contig_cell(r, [](const ContigMeasures &m) { return number(m.contigs); }); }},
    {"largest_contig",
     [](const Row &r) { return contig_cell(r, [](const ContigMeasures &m) { return number(m.largest_contig); }); }},
    {"ng50", [](const Row &r) { return contig_cell(r, [](const ContigMeasures &m) { return number(m.ng50); }); }},
    {"contig_coverage",
     [](const Row &r) { return contig_cell(r, [](const ContigMeasures &m) { return fixed(m.contig_coverage, 6); }); }},
    {"wrong_contigs",
     [](const Row &r) { return contig_cell(r, [](const ContigMeasures &m) { return number(m.wrong_contigs); }); }},
};

// What a worker hands back for one table.
struct Done {
    bool ready = false;
    int status = 0;
    std::string error;
    TableResult result;
};

int run_failure(const std::string &message)
{
    std::fprintf(stderr, "hybridex-sweep: %s\n", message.c_str());
    return EXIT_RUN_FAILED;
}

// The chains of the files, whole or as windows; what windowing left out
// goes to standard error and to `notes`, never unsaid.
bool read_chain_files(const SweepOptions &o, std::vector<Chain> &chains, std::vector<std::string> &origins,
                      std::vector<std::string> &notes, std::string &error)
{
    std::vector<RecordWindows> records;
    for (const std::string &path : o.chain_files) {
        std::size_t before = chains.size();
        if (!read_chain_source(path, chains, error, o.windowing, &records))
            return false;
        if (o.windowing.length > 0 && chains.size() == before) {
            error = path + ": no window of " + std::to_string(o.windowing.length) + " letters of A, C, G, T alone";
            return false;
        }
        origins.resize(chains.size(), path);
    }
    for (const RecordWindows &record : records) {
        std::string note = windows_note(record, o.windowing);
        if (!note.empty()) {
            std::fprintf(stderr, "hybridex-sweep: %s\n", note.c_str());
            notes.push_back(note);
        }
    }
    return true;
}

// The temperature of hybridex's library that a chain leaves empty (30 or
// 32), or 0 when it has rows of both.
int empty_library(const Chain &chain, OligoRow *library)
{
    char buffer[CHAIN_CAPACITY] = {};
    std::copy(chain.letters.begin(), chain.letters.end(), buffer);
    int length = static_cast<int>(chain.letters.size());
    for (int target : {TARGET_LOW, TARGET_HIGH})
        if (build_library(target, length, buffer, library) == 0)
            return target;
    return 0;
}

// The chains of the options, checked: names unique, and, when the sweep
// runs hybridex's own libraries, both of them non-empty (hybridex stops at
// its library stage otherwise, so such rows could not be replayed); a
// window of a record without them is left out, counted in `notes`.
bool gather_chains(const SweepOptions &o, long long seed, std::vector<Chain> &chains, std::vector<std::string> &notes,
                   std::string &error)
{
    bool hybridex_libraries = false;
    for (const LibraryChoice &library : o.libraries) {
        TableDesign design;
        design.library = library;
        design.temperatures = o.temperatures;
        hybridex_libraries = hybridex_libraries || design.hybridex_libraries();
    }
    // Where each chain came from, for the messages: its file, or --random.
    std::vector<std::string> origins(chains.size());
    if (!read_chain_files(o, chains, origins, notes, error))
        return false;
    if (o.random_count > 0) {
        std::vector<Chain> drawn = random_chains(static_cast<unsigned>(seed), o.random_count, o.lengths);
        chains.insert(chains.end(), drawn.begin(), drawn.end());
        origins.resize(chains.size(), "--random");
    }
    std::map<std::string, const std::string *> names;  // chain -> its origin
    std::unique_ptr<OligoRow[]> library(new OligoRow[TABLE_ROWS]);
    std::vector<Chain> kept;
    // Windows of a record without one of hybridex's libraries, by record in
    // the order met: left out and counted, as windows of IUPAC codes are.
    std::vector<std::pair<std::string, int>> barren;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        Chain &chain = chains[i];
        const std::string &origin = origins[i];
        auto named = names.emplace(chain.name, &origin);
        if (!named.second) {
            error = origin + ": two chains are named " + chain.name + " (the first from " + *named.first->second +
                    "); the chain column must tell them apart";
            return false;
        }
        int empty_target = hybridex_libraries ? empty_library(chain, library.get()) : 0;
        if (empty_target == 0) {
            kept.push_back(std::move(chain));
        } else if (o.windowing.length > 0 && origin != "--random") {
            std::string record = chain.name.substr(0, chain.name.rfind(':'));
            if (barren.empty() || barren.back().first != record)
                barren.emplace_back(record, 0);
            ++barren.back().second;
        } else {
            error = origin + ": chain " + chain.name + " (" + std::to_string(chain.letters.size()) +
                    " letters) holds no oligonucleotide of exactly " + std::to_string(empty_target) +
                    " C, so hybridex stops at its library stage";
            return false;
        }
    }
    for (const auto &record : barren) {
        std::string note = record.first + ": " + std::to_string(record.second) +
                           (record.second == 1 ? " window of " : " windows of ") +
                           std::to_string(o.windowing.length) +
                           " letters left out for holding no oligonucleotide of exactly 30 or of 32 C";
        std::fprintf(stderr, "hybridex-sweep: %s\n", note.c_str());
        notes.push_back(note);
    }
    chains.swap(kept);
    if (chains.empty()) {
        error = "--window " + o.window_text + ": no window left; every one holds no oligonucleotide of exactly 30 "
                "or of 32 C";
        return false;
    }
    return true;
}

// Tables a worker may run ahead of the one the rows wait for, per thread:
// finished tables wait in a ring of this many slots, so memory depends on
// the threads, never on how many tables a sweep has. A finished table holds
// only numbers (a few hundred bytes), so the ring can be deep enough that a
// slow table rarely stops the other threads.
constexpr int TABLES_AHEAD_PER_THREAD = 64;

// Workers take tables in table order, at most the ring's size ahead of the
// consumer; a slow table holds back only the few after it.
class Pool {
public:
    Pool(const SweepPlan &plan, int threads)
        : plan_(plan), ring_(static_cast<std::size_t>(threads) * TABLES_AHEAD_PER_THREAD), next_(plan.first),
          waited_(plan.first)
    {
        for (int t = 0; t < threads; ++t)
            workers_.emplace_back([this] { work(); });
    }
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread &w : workers_)
            w.join();
    }
    // Waits until table i, the next in table order, is done or a short
    // while has passed; true when done.
    bool wait_for(int i, Done &out)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        Done &slot = ring_[slot_of(i)];
        ready_.wait_for(lock, std::chrono::milliseconds(200), [&] { return slot.ready; });
        if (!slot.ready)
            return false;
        out = std::move(slot);
        slot = Done();
        waited_ = i + 1;
        room_.notify_one();
        return true;
    }
    int tables_done() const { return finished_tables_; }
    long long repetitions_done() const { return finished_tables_ * static_cast<long long>(plan_.rows_per_table()); }

private:
    std::size_t slot_of(int i) const { return static_cast<std::size_t>(i - plan_.first) % ring_.size(); }
    // The next table to run, once its slot is free; false at the end.
    bool take(int &i)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return stop_ || next_ >= plan_.end || next_ - waited_ < static_cast<int>(ring_.size()); });
        if (stop_ || next_ >= plan_.end)
            return false;
        i = next_++;
        return true;
    }
    void work()
    {
        std::unique_ptr<WorkArea> area(new WorkArea());
        int i = 0;
        while (take(i)) {
            TablePlace place = plan_.place(i);
            Done d;
            d.status = run_table(*area, plan_.job(place), d.result, d.error);
            d.ready = true;
            std::lock_guard<std::mutex> lock(mutex_);
            ring_[slot_of(i)] = std::move(d);
            ++finished_tables_;
            ready_.notify_one();  // only the consumer waits here
        }
    }
    const SweepPlan &plan_;
    std::vector<Done> ring_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable ready_;  // a table finished
    std::condition_variable room_;   // a slot of the ring was freed
    int next_;    // the next table a worker takes
    int waited_;  // every table before it has been handed to the consumer
    bool stop_ = false;
    std::atomic<int> finished_tables_{0};
};

std::string table_label(const SweepPlan &plan, const TablePlace &place)
{
    std::string label = "chain " + plan.chains[place.chain].name;
    if (plan.libraries.size() > 1 || !plan.design(place).hybridex_libraries())
        label += ", library " + library_label(plan.libraries[static_cast<std::size_t>(place.library)]);
    label += ", " + std::to_string(place.error_percent) + " % errors";
    if (place.negative_percent != 0)
        label += ", " + std::to_string(place.negative_percent) + " % negative";
    return label + ", seed_time " + std::to_string(place.seed_time);
}

// Warnings that do not stop the sweep but that the rows cannot show.
void warn_about(const SweepPlan &plan, const TablePlace &place, const TableResult &result, Progress &progress)
{
    bool isothermal = plan.libraries[static_cast<std::size_t>(place.library)].kind == LibraryKind::isothermal;
    if (result.library_low == 0 || (isothermal && result.library_high == 0)) {
        progress.clear();
        std::string sizes = isothermal ? std::to_string(result.library_low) + " rows at " +
                                             std::to_string(plan.temperatures.low) + " C and " +
                                             std::to_string(result.library_high) + " at " +
                                             std::to_string(plan.temperatures.high) + " C"
                                       : "0 rows";
        std::fprintf(stderr, "hybridex-sweep: warning: %s: a library of the chain is empty (%s); its rows show it\n",
                     table_label(plan, place).c_str(), sizes.c_str());
    }
    if (!result.sequenced) {
        progress.clear();
        std::fprintf(stderr,
                     "hybridex-sweep: warning: %s: no row of the table can be walked left (hybridex stops with "
                     "\"Error during sequencing DNA !\"); its rows hold an empty rebuilt chain\n",
                     table_label(plan, place).c_str());
    }
    if (result.seed_span >= plan.spacing) {
        progress.clear();
        std::fprintf(stderr,
                     "hybridex-sweep: warning: %s: the seeds redrawn reach past seed_time + %lld, into the next "
                     "table's seeds\n",
                     table_label(plan, place).c_str(), plan.spacing - 1);
    }
}

bool wants_determined(const SweepPlan &plan)
{
    for (std::size_t l = 0; l < plan.libraries.size(); ++l) {
        TablePlace place;
        place.library = static_cast<int>(l);
        if (plan.design(place).hybridex_libraries())
            return true;
    }
    return false;
}

// The verdicts of the chains first <= c < end, shared out among threads:
// a chain takes from under a millisecond to a bound's 0.3 s.
void determine_chains(SweepPlan &plan, int threads, int first, int end)
{
    plan.determined.assign(plan.chains.size(), "");
    std::atomic<int> next{first};
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, std::min(threads, end - first)); ++t)
        workers.emplace_back([&] {
            for (int c = next++; c < end; c = next++)
                plan.determined[static_cast<std::size_t>(c)] =
                    verdict_name(determine_chain(plan.chains[static_cast<std::size_t>(c)].letters).verdict);
        });
    for (std::thread &w : workers)
        w.join();
}

// The contigs of a table's rows, each record named by its row.
std::string table_contigs(const SweepPlan &plan, const TablePlace &place, const TableResult &result)
{
    std::string text;
    for (const RepetitionResult &r : result.repetitions)
        if (r.contig_measures)
            text += contigs_fasta({plan.chains[place.chain].name, static_cast<long long>(place.seed_time), r.method->name,
                                   r.repetition},
                                  r.contigs);
    return text;
}

// Where a resumed sweep goes on from: the record's whole tables, their
// summary restored and the partial cut after them; nothing without --resume.
bool resume_from(const SweepOptions &o, SweepPlan &plan, const std::string &fingerprint, SummaryBuilder &summary,
                 ResumePoint &point, std::string &error)
{
    if (!o.resume || !load_resume_point(o.out, fingerprint, point, error))
        return !o.resume;
    if (point.bytes < 0)
        return true;
    if (point.tables > plan.end - plan.first) {
        error = resume_record_path(o.out) + ": " + std::to_string(point.tables) + " tables, more than the sweep's " +
                std::to_string(plan.end - plan.first);
        return false;
    }
    if (!summary.restore(point.summary, error)) {
        error = resume_record_path(o.out) + ": " + error;
        return false;
    }
    plan.first += point.tables;
    return true;
}

int run_plan(const SweepOptions &o, SweepPlan &plan)
{
    std::vector<std::string> library_labels, temperatures;
    for (const LibraryChoice &library : plan.libraries) {
        library_labels.push_back(library_label(library));
        temperatures.push_back(library.kind == LibraryKind::isothermal ? temperatures_label(plan.temperatures) : "");
    }
    SummaryBuilder summary(library_labels, temperatures, plan.methods);
    std::string error, fingerprint = o.resume ? sweep_fingerprint(o, plan) : "";
    ResumePoint point;
    if (!resume_from(o, plan, fingerprint, summary, point, error))
        return run_failure(error);

    // Every output is opened before any work, so one that cannot be
    // written is found at once.
    OutputFile rows, summary_file;
    if (!(o.resume ? rows.open_resumable(o.out, point.bytes, error) : rows.open(o.out, error)))
        return run_failure(error);
    // Resumed, the summary too goes under a stable name, so that a run
    // killed again leaves no file of its own behind.
    if (!o.summary.empty() &&
        !(o.resume ? summary_file.open_resumable(o.summary, -1, error) : summary_file.open(o.summary, error)))
        return run_failure(error);
    GzipOutput rebuilt, contigs;
    if (!o.rebuilt.empty() && !rebuilt.open(o.rebuilt, error))
        return run_failure(error);
    if (!o.contigs.empty() && !contigs.open(o.contigs, error))
        return run_failure(error);
    if (point.bytes < 0) {
        rows.write(rows_header());
        point.bytes = 0;
    }
    // A checkpoint: the rows synced, then the record that counts them.
    auto checkpoint = [&] {
        point.bytes = rows.size();
        point.summary = summary.state();
        return rows.sync(error) && save_resume_point(o.out, fingerprint, point, error);
    };
    if (o.resume && !checkpoint())
        return run_failure(error);
    auto last_sync = std::chrono::steady_clock::now();

    int tables = plan.end - plan.first;
    int threads = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Progress progress(!o.quiet && stderr_is_terminal(), tables,
                      static_cast<long long>(tables) * plan.rows_per_table());
    auto consume = [&](const TablePlace &place, const TableResult &result) {
        warn_about(plan, place, result, progress);
        rows.write(table_rows(plan, place, result));
        if (!o.rebuilt.empty())
            for (const RepetitionResult &r : result.repetitions)
                rebuilt.write(rebuilt_record(plan.chains[place.chain].name, place.seed_time, r.method->name,
                                             r.repetition, r.sequenced_length, r.reported));
        if (!o.contigs.empty())
            contigs.write(table_contigs(plan, place, result));
        int length = static_cast<int>(plan.chains[place.chain].letters.size());
        for (std::size_t m = 0; m < plan.methods.size(); ++m) {
            SummaryCell cell{length, place.library, place.error_percent, place.negative_percent, static_cast<int>(m)};
            summary.add_chain(cell, place.chain, plan.repeated_oligos(place));
            int rows_of_method = 0, exact = 0;
            for (const RepetitionResult &r : result.repetitions)
                if (r.method == plan.methods[m]) {
                    summary.add(cell, r.compatibility, r.alignment.identity, r.exact);
                    if (r.contig_measures)
                        summary.add_contigs(cell, r.contig_measures->ng50, r.contig_measures->wrong_contigs);
                    ++rows_of_method;
                    exact += r.exact ? 1 : 0;
                }
            summary.add_determined(cell, place.chain, plan.determined_verdict(place), exact, rows_of_method);
        }
        ++point.tables;
        auto now = std::chrono::steady_clock::now();
        if (!o.resume || now - last_sync < std::chrono::seconds(o.checkpoint_seconds))
            return true;
        last_sync = now;
        return checkpoint();
    };
    if (run_tables(plan, threads, progress, consume, error) != 0)
        return run_failure(error);
    // Rows, summary and rebuilt chains appear together or not at all.
    std::vector<GroupSummary> groups = summary.groups();
    if (!o.summary.empty())
        summary_file.write(summary_csv(groups) + summary_notes(plan.notes));
    if (!rows.finish(error) || (!o.summary.empty() && !summary_file.finish(error)) ||
        (!o.rebuilt.empty() && !rebuilt.finish(error)) || (!o.contigs.empty() && !contigs.finish(error)))
        return run_failure(error);
    if (!rows.commit(error) || (!o.summary.empty() && !summary_file.commit(error)) ||
        (!o.rebuilt.empty() && !rebuilt.commit(error)) || (!o.contigs.empty() && !contigs.commit(error)))
        return run_failure(error);
    if (!o.plot.empty() && plot_summary(o.plot, plan.seed, groups, error) != 0)
        return run_failure(error);
    if (o.resume)
        drop_resume_point(o.out);
    return 0;
}

}  // namespace

// The error tables' seeds, t + 30 and t + 32 (or t + A and t + B, or t + K),
// lie inside the smallest gap.
static_assert(TARGET_LOW < 1000 && TARGET_HIGH < 1000 && HIGHEST_TEMPERATURE < 1000 && LONGEST_LMER < 1000,
              "error seeds must stay inside a table's seeds");

long long table_spacing(int repetitions)
{
    return 1000LL * ((repetitions + 999) / 1000 + 1);
}

int SweepPlan::total_tables() const
{
    return static_cast<int>(chains.size() * libraries.size() * errors.size() * negatives.size()) * tables;
}

int SweepPlan::rows_per_table() const
{
    int rows = 0;
    for (const RebuildMethod *method : methods)
        rows += method_rows(*method, repetitions);
    return rows;
}

int SweepPlan::repeated_oligos(const TablePlace &place) const
{
    std::size_t at = static_cast<std::size_t>(place.chain) * libraries.size() + static_cast<std::size_t>(place.library);
    return at < repeats.size() ? repeats[at] : 0;
}

std::string SweepPlan::determined_verdict(const TablePlace &place) const
{
    const LibraryChoice &library = libraries[static_cast<std::size_t>(place.library)];
    bool own_rows = library.kind == LibraryKind::isothermal && temperatures.low == TARGET_LOW &&
                    temperatures.high == TARGET_HIGH;
    std::size_t at = static_cast<std::size_t>(place.chain);
    return own_rows && at < determined.size() ? determined[at] : "";
}

TablePlace SweepPlan::place(int i) const
{
    TablePlace p;
    p.seed_time = static_cast<std::time_t>(seed + (i + 1LL) * spacing);
    int k = i / tables;  // the table's cell; the innermost index runs fastest
    auto next = [&k](std::size_t n) {
        int index = k % static_cast<int>(n);
        k /= static_cast<int>(n);
        return static_cast<std::size_t>(index);
    };
    p.negative_percent = negatives[next(negatives.size())];
    p.error_percent = errors[next(errors.size())];
    p.library = static_cast<int>(next(libraries.size()));
    p.chain = k;
    return p;
}

TableDesign SweepPlan::design(const TablePlace &place) const
{
    TableDesign d;
    d.library = libraries[static_cast<std::size_t>(place.library)];
    d.temperatures = temperatures;
    d.negative_percent = place.negative_percent;
    return d;
}

TableJob SweepPlan::job(const TablePlace &place) const
{
    TableJob job;
    job.chain = &chains[static_cast<std::size_t>(place.chain)].letters;
    job.design = design(place);
    job.error_percent = place.error_percent;
    job.seed_time = place.seed_time;
    job.repetitions = repetitions;
    job.methods = methods;
    job.span_limit = spacing;
    job.spectrum_path = spectrum_path(place);
    job.keep_reported = keep_reported;
    return job;
}

std::string SweepPlan::spectrum_path(const TablePlace &place) const
{
    if (spectrum_dir.empty())
        return "";
    const LibraryChoice &library = libraries[static_cast<std::size_t>(place.library)];
    std::string kind = library.kind == LibraryKind::isothermal
                           ? "isothermal" + std::to_string(temperatures.low) + "-" + std::to_string(temperatures.high)
                           : "lmer" + std::to_string(library.letters);
    return spectrum_dir + "/" + safe_file_name(chains[static_cast<std::size_t>(place.chain)].name) + "." + kind +
           ".e" + std::to_string(place.error_percent) + ".n" + std::to_string(place.negative_percent) + ".t" +
           std::to_string(place.seed_time) + ".fa";
}

std::string rows_header()
{
    std::string record;
    bool first = true;
    for (const Column &c : COLUMNS) {
        append_field(record, c.name, first);
        first = false;
    }
    return record + "\r\n";
}

std::string table_rows(const SweepPlan &plan, const TablePlace &place, const TableResult &result)
{
    std::string text;
    for (const RepetitionResult &rep : result.repetitions) {
        Row row{plan, place, result, rep};
        bool first = true;
        for (const Column &c : COLUMNS) {
            append_field(text, c.value(row), first);
            first = false;
        }
        text += "\r\n";
    }
    return text;
}

int plot_summary(const std::string &svg_path, long long seed, const std::vector<GroupSummary> &groups,
                 std::string &error)
{
    std::vector<int> lengths;
    for (const GroupSummary &g : groups)
        if (lengths.empty() || lengths.back() != g.chain_length)
            lengths.push_back(g.chain_length);
    std::vector<ChanceLevel> chance = chance_levels(static_cast<unsigned>(seed + 1), lengths, CHANCE_PAIRS);
    return make_plot(svg_path, groups, chance, error);
}

int run_tables(const SweepPlan &plan, int threads, Progress &progress,
               const std::function<bool(const TablePlace &, const TableResult &)> &consume, std::string &error)
{
    threads = std::max(1, std::min(threads, plan.end - plan.first));
    Pool pool(plan, threads);
    for (int i = plan.first; i < plan.end; ++i) {
        Done d;
        while (!pool.wait_for(i, d))
            progress.update(pool.tables_done(), pool.repetitions_done());
        progress.update(pool.tables_done(), pool.repetitions_done());
        TablePlace place = plan.place(i);
        if (d.status != 0) {
            progress.clear();
            error = table_label(plan, place) + ": " + d.error;
            return -1;
        }
        if (!consume(place, d.result))
            return -1;
    }
    progress.finish(pool.tables_done(), pool.repetitions_done());
    return 0;
}

int run_sweep(const SweepOptions &o)
{
    long long seed = o.seed;
    if (!o.seed_given) {
        seed = static_cast<long long>(clock_now()) % SEED_VALUES;
        std::fprintf(stderr, "hybridex-sweep: seed %lld\n", seed);
    }
    SweepPlan plan;
    plan.errors = o.errors;
    plan.libraries = o.libraries;
    plan.temperatures = o.temperatures;
    plan.negatives = o.negatives;
    plan.spectrum_dir = o.spectrum;
    plan.keep_reported = !o.rebuilt.empty();
    plan.tables = o.tables;
    plan.repetitions = o.repetitions;
    plan.methods = o.methods;
    plan.seed = seed;
    plan.spacing = table_spacing(o.repetitions);
    std::string error;
    if (!gather_chains(o, seed, plan.chains, plan.notes, error))
        return run_failure(error);
    // Counted so that it cannot overflow: past the limit it stops growing.
    long long total = 1;
    for (long long factor : {static_cast<long long>(plan.chains.size()), static_cast<long long>(plan.libraries.size()),
                             static_cast<long long>(plan.errors.size()), static_cast<long long>(plan.negatives.size()),
                             static_cast<long long>(plan.tables)})
        total = std::min(total * factor, TABLES_LIMIT + 1);
    // Every seed time, with the largest offset of its draws, stays below
    // 2^32: the generator takes 32 bits, and a time past them would meet
    // the seeds of the sweep's first tables again.
    if (seed + (total + 2) * plan.spacing >= SEED_VALUES || total > TABLES_LIMIT) {
        std::fprintf(stderr,
                     "hybridex-sweep: %lld tables %lld seconds apart from seed %lld reach past 4294967295; "
                     "give a smaller --seed or fewer tables\n",
                     total, plan.spacing, seed);
        return EXIT_USAGE;
    }
    int t = static_cast<int>(total);
    plan.first = static_cast<int>(static_cast<long long>(o.shard_index - 1) * t / o.shard_count);
    plan.end = static_cast<int>(static_cast<long long>(o.shard_index) * t / o.shard_count);
    if (!o.save_chains.empty() && !save_chains(o.save_chains, plan.chains, error))
        return run_failure(error);
    if (!o.spectrum.empty() && !make_folder(o.spectrum))
        return run_failure("cannot make the folder " + o.spectrum);
    // Only the chains of this shard's tables are cut.
    plan.repeats.assign(plan.chains.size() * plan.libraries.size(), 0);
    if (plan.first < plan.end)
        for (int c = plan.place(plan.first).chain; c <= plan.place(plan.end - 1).chain; ++c)
            for (std::size_t l = 0; l < plan.libraries.size(); ++l)
                plan.repeats[static_cast<std::size_t>(c) * plan.libraries.size() + l] =
                    library_repeats(plan.libraries[l], plan.temperatures, plan.chains[static_cast<std::size_t>(c)].letters);
    if (plan.first < plan.end && wants_determined(plan))
        determine_chains(plan, o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                         plan.place(plan.first).chain, plan.place(plan.end - 1).chain + 1);
    return run_plan(o, plan);
}
