// Planning a sweep, running its tables on a pool of threads, and writing
// rows, summary and plot.
#include "sweep.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "clock.h"
#include "csv.h"
#include "library.h"
#include "output_file.h"
#include "platform.h"
#include "plot.h"
#include "progress.h"
#include "summary.h"

namespace {

constexpr long long SEED_VALUES = 1LL << 32;  // the generator is seeded with 32 bits
constexpr int CHANCE_PAIRS = 8;

// One row of the CSV: a table's place and one of its repetitions.
struct Row {
    const SweepPlan &plan;
    const TablePlace &place;
    const TableResult &table;
    const RepetitionResult &rep;
    int chain_length() const { return static_cast<int>(plan.chains[place.chain].letters.size()); }
};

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

// The chains of the options, checked: names unique, and both libraries
// non-empty (hybridex stops at its library stage otherwise).
bool gather_chains(const SweepOptions &o, long long seed, std::vector<Chain> &chains, std::string &error)
{
    for (const std::string &path : o.chain_files)
        if (!read_chain_source(path, chains, error))
            return false;
    if (o.random_count > 0) {
        std::vector<Chain> drawn = random_chains(static_cast<unsigned>(seed), o.random_count, o.lengths);
        chains.insert(chains.end(), drawn.begin(), drawn.end());
    }
    std::set<std::string> names;
    std::unique_ptr<OligoRow[]> library(new OligoRow[TABLE_ROWS]);
    for (const Chain &chain : chains) {
        if (!names.insert(chain.name).second) {
            error = "two chains are named " + chain.name + "; the chain column must tell them apart";
            return false;
        }
        char buffer[CHAIN_CAPACITY] = {};
        std::copy(chain.letters.begin(), chain.letters.end(), buffer);
        int length = static_cast<int>(chain.letters.size());
        for (int target : {TARGET_LOW, TARGET_HIGH})
            if (build_library(target, length, buffer, library.get()) == 0) {
                error = "chain " + chain.name + " (" + std::to_string(length) +
                        " letters) holds no oligonucleotide of exactly " + std::to_string(target) +
                        " C, so hybridex stops at its library stage";
                return false;
            }
    }
    return true;
}

// Longer chains and more errors cost more; starting them first keeps every
// thread busy to the end. The order of work never changes the files.
std::vector<int> work_order(const SweepPlan &plan)
{
    std::vector<int> order;
    for (int i = plan.first; i < plan.end; ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        TablePlace pa = plan.place(a), pb = plan.place(b);
        long long ca = static_cast<long long>(plan.chains[pa.chain].letters.size()) * (100 + pa.error_percent);
        long long cb = static_cast<long long>(plan.chains[pb.chain].letters.size()) * (100 + pb.error_percent);
        return ca > cb;
    });
    return order;
}

class Pool {
public:
    Pool(const SweepPlan &plan, int threads) : plan_(plan), order_(work_order(plan)), done_(order_.size())
    {
        for (int t = 0; t < threads; ++t)
            workers_.emplace_back([this] { work(); });
    }
    ~Pool()
    {
        stop_ = true;
        for (std::thread &w : workers_)
            w.join();
    }
    // Waits until table i is done or a short while has passed; true when done.
    bool wait_for(int i, Done &out)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        Done &slot = done_[static_cast<std::size_t>(i - plan_.first)];
        cv_.wait_for(lock, std::chrono::milliseconds(200), [&] { return slot.ready; });
        if (!slot.ready)
            return false;
        out = std::move(slot);
        slot = Done();
        return true;
    }
    int tables_done() const { return finished_tables_; }
    long long repetitions_done() const { return finished_tables_ * static_cast<long long>(plan_.repetitions); }

private:
    void work()
    {
        std::unique_ptr<WorkArea> area(new WorkArea());
        long long span_limit = plan_.spacing;
        for (;;) {
            std::size_t k = next_++;
            if (k >= order_.size() || stop_)
                return;
            int i = order_[k];
            TablePlace place = plan_.place(i);
            Done d;
            d.status = run_table(*area, plan_.chains[place.chain].letters, place.error_percent, place.seed_time,
                                 plan_.repetitions, plan_.method, span_limit, d.result, d.error);
            d.ready = true;
            std::lock_guard<std::mutex> lock(mutex_);
            done_[static_cast<std::size_t>(i - plan_.first)] = std::move(d);
            ++finished_tables_;
            cv_.notify_all();
        }
    }
    const SweepPlan &plan_;
    std::vector<int> order_;
    std::vector<Done> done_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_tables_{0};
};

std::string table_label(const SweepPlan &plan, const TablePlace &place)
{
    return "chain " + plan.chains[place.chain].name + ", " + std::to_string(place.error_percent) +
           " % errors, seed_time " + std::to_string(place.seed_time);
}

// Warnings that do not stop the sweep but that the rows cannot show.
void warn_about(const SweepPlan &plan, const TablePlace &place, const TableResult &result, Progress &progress)
{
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

int run_plan(const SweepOptions &o, const SweepPlan &plan)
{
    // Every output is opened before any work, so one that cannot be
    // written is found at once.
    OutputFile rows, summary_file;
    std::string error;
    if (!rows.open(o.out, error))
        return run_failure(error);
    if (!o.summary.empty() && !summary_file.open(o.summary, error))
        return run_failure(error);

    int tables = plan.end - plan.first;
    int threads = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Progress progress(!o.quiet && stderr_is_terminal(), tables,
                      static_cast<long long>(tables) * plan.repetitions);
    SummaryBuilder summary;
    rows.write(rows_header());
    auto consume = [&](const TablePlace &place, const TableResult &result) {
        warn_about(plan, place, result, progress);
        rows.write(table_rows(plan, place, result));
        int length = static_cast<int>(plan.chains[place.chain].letters.size());
        for (const RepetitionResult &r : result.repetitions)
            summary.add(length, place.error_percent, r.compatibility, r.alignment.identity, r.exact);
        return true;
    };
    if (run_tables(plan, threads, progress, consume, error) != 0)
        return run_failure(error);
    // Rows and summary appear together or not at all.
    std::vector<GroupSummary> groups = summary.groups();
    if (!o.summary.empty())
        summary_file.write(summary_csv(groups));
    if (!rows.finish(error) || (!o.summary.empty() && !summary_file.finish(error)))
        return run_failure(error);
    if (!rows.commit(error) || (!o.summary.empty() && !summary_file.commit(error)))
        return run_failure(error);
    if (!o.plot.empty()) {
        std::vector<int> lengths;
        for (const GroupSummary &g : groups)
            if (lengths.empty() || lengths.back() != g.chain_length)
                lengths.push_back(g.chain_length);
        std::vector<ChanceLevel> chance =
            chance_levels(static_cast<unsigned>(plan.seed + 1), lengths, CHANCE_PAIRS);
        if (make_plot(o.plot, groups, chance, error) != 0)
            return run_failure(error);
    }
    return 0;
}

}  // namespace

// The error tables' seeds, t + 30 and t + 32, lie inside the smallest gap.
static_assert(TARGET_LOW < 1000 && TARGET_HIGH < 1000, "error seeds must stay inside a table's seeds");

long long table_spacing(int repetitions)
{
    return 1000LL * ((repetitions + 999) / 1000 + 1);
}

int SweepPlan::total_tables() const
{
    return static_cast<int>(chains.size() * errors.size()) * tables;
}

TablePlace SweepPlan::place(int i) const
{
    TablePlace p;
    int per_chain = static_cast<int>(errors.size()) * tables;
    p.chain = i / per_chain;
    p.error_percent = errors[static_cast<std::size_t>(i % per_chain / tables)];
    p.seed_time = static_cast<std::time_t>(seed + (i + 1LL) * spacing);
    return p;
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
    plan.tables = o.tables;
    plan.repetitions = o.repetitions;
    plan.seed = seed;
    plan.spacing = table_spacing(o.repetitions);
    std::string error;
    if (!gather_chains(o, seed, plan.chains, error))
        return run_failure(error);
    long long total = static_cast<long long>(plan.chains.size()) * static_cast<long long>(plan.errors.size()) * plan.tables;
    // Every seed time, with the largest offset of its draws, stays below
    // 2^32: the generator takes 32 bits, and a time past them would meet
    // the seeds of the sweep's first tables again.
    if (seed + (total + 2) * plan.spacing >= SEED_VALUES || total > 100000000) {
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
    return run_plan(o, plan);
}
