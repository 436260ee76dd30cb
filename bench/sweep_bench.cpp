// A fixed sweep (the 5000-letter sample chain and a random 1000-letter
// chain, errors 0 to 90 % by 30, 4 tables of 10 repetitions each (the default)) on 1, 2, 4
// and 8 threads, by wall time; and, single-threaded, what a repetition of
// the sweep costs against the rebuild, the compatibility and the alignment
// it must do, timed alone over the same tables in the same benchmark; and
// what one table of the 5000-letter chain costs with each kind of spectrum,
// and with each method of rebuilding, side by side; and reading a real
// genome into windows against running tables on those windows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "chain_source.h"
#include "clock.h"
#include "sequencing.h"
#include "measures.h"
#include "options.h"
#include "progress.h"
#include "results.h"
#include "sweep.h"
#include "table_runner.h"

namespace {

const SweepPlan &fixed_plan()
{
    static SweepPlan plan;
    if (!plan.chains.empty())
        return plan;
    std::string error;
    if (!read_chain_source(SAMPLES_DIR "/chain5000.txt", plan.chains, error))
        std::abort();
    std::vector<Chain> drawn = random_chains(1000u, 1, {1000});
    plan.chains.insert(plan.chains.end(), drawn.begin(), drawn.end());
    plan.errors = {0, 30, 60, 90};
    plan.tables = 4;
    plan.repetitions = 10;
    plan.seed = 1700000000;
    plan.spacing = table_spacing(plan.repetitions);
    plan.first = 0;
    plan.end = plan.total_tables();
    return plan;
}

// The sweep's rows as the program writes them.
std::size_t sweep_rows(int threads)
{
    const SweepPlan &plan = fixed_plan();
    Progress quiet(false, 0, 0);
    std::size_t bytes = 0;
    std::string error;
    run_tables(plan, threads, quiet,
               [&](const TablePlace &place, const TableResult &result) {
                   bytes += table_rows(plan, place, result).size();
                   return true;
               },
               error);
    return bytes;
}

void BM_Sweep(benchmark::State &state)
{
    int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(sweep_rows(threads));
    const SweepPlan &plan = fixed_plan();
    state.counters["repetitions/s"] = benchmark::Counter(
        static_cast<double>(plan.total_tables()) * plan.repetitions, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Sweep)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The work a repetition cannot do without, over the same tables: each table
// is built untimed, then only its rebuilds, compatibilities and alignments
// are timed.
double bare_repetitions_seconds(WorkArea &area)
{
    const SweepPlan &plan = fixed_plan();
    double seconds = 0;
    for (int i = plan.first; i < plan.end; ++i) {
        TablePlace place = plan.place(i);
        TableResult result;
        std::string error;
        // Builds the table (and runs it once, untimed) in `area`.
        TableJob job = plan.job(place);
        job.repetitions = 1;
        run_table(area, job, result, error);
        // The sweep's walks start each table with no states remembered.
        area.walk_states.stamp = 0;
        clock_fix(place.seed_time);
        std::string chain(area.chain, static_cast<std::size_t>(area.chain_length));
        auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < plan.repetitions; ++k) {
            clear_chars(CHAIN_CAPACITY, area.sequenced);
            sequence_once(k, area.joined_count, area.joined, area.sequenced, area.search_index, &area.walk_states);
            benchmark::DoNotOptimize(compatibility(area.chain_length, area.chain, area.sequenced));
            // As the sweep measures it: the letters hybridex prints, at most the chain's length.
            int printed = std::min(buffer_letters(area.sequenced), area.chain_length);
            benchmark::DoNotOptimize(align_chains(std::string(area.sequenced, static_cast<std::size_t>(printed)), chain));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        clock_fix(-1);
    }
    return seconds;
}

void BM_RepetitionAgainstItsWork(benchmark::State &state)
{
    std::unique_ptr<WorkArea> area(new WorkArea());
    const SweepPlan &plan = fixed_plan();
    double repetitions = static_cast<double>(plan.total_tables()) * plan.repetitions;
    double swept = 0, bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sweep_rows(1));
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double b = bare_repetitions_seconds(*area);
        state.SetIterationTime(s);
        swept += s;
        bare += b;
    }
    state.counters["sweep_ms_per_repetition"] = 1000 * swept / state.iterations() / repetitions;
    state.counters["work_ms_per_repetition"] = 1000 * bare / state.iterations() / repetitions;
    state.counters["ratio"] = swept / bare;
}
BENCHMARK(BM_RepetitionAgainstItsWork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One table of the 5000-letter chain at 30 % positive errors with 10
// repetitions, built from each kind of spectrum; the first is hybridex's.
struct Spectrum {
    const char *name;
    LibraryChoice library;
    Temperatures temperatures;
    int negative_percent;
    bool truth_file;
};
const Spectrum SPECTRA[] = {
    {"isothermal 30,32", {LibraryKind::isothermal, 0}, {30, 32}, 0, false},
    {"isothermal 30,32, 20 % negative", {LibraryKind::isothermal, 0}, {30, 32}, 20, false},
    {"isothermal 30,32, truth file", {LibraryKind::isothermal, 0}, {30, 32}, 0, true},
    {"isothermal 40,48", {LibraryKind::isothermal, 0}, {40, 48}, 0, false},
    {"lmer:10", {LibraryKind::lmer, 10}, {30, 32}, 0, false},
};

// One table of the 5000-letter chain at 30 % positive errors, 10
// repetitions of the walk.
TableJob chain5000_job()
{
    const SweepPlan &plan = fixed_plan();
    TableJob job;
    job.chain = &plan.chains[0].letters;
    job.error_percent = 30;
    job.seed_time = 1700000000;
    job.repetitions = 10;
    job.span_limit = plan.spacing;
    return job;
}

void BM_TableBySpectrum(benchmark::State &state)
{
    const Spectrum &spectrum = SPECTRA[state.range(0)];
    state.SetLabel(spectrum.name);
    std::unique_ptr<WorkArea> area(new WorkArea());
    TableJob job = chain5000_job();
    job.design.library = spectrum.library;
    job.design.temperatures = spectrum.temperatures;
    job.design.negative_percent = spectrum.negative_percent;
    job.spectrum_path = spectrum.truth_file ? "sweep_bench_truth.fa" : "";
    for (auto _ : state) {
        TableResult result;
        std::string error;
        if (run_table(*area, job, result, error) != 0)
            state.SkipWithError(error.c_str());
    }
    if (spectrum.truth_file)
        std::remove("sweep_bench_truth.fa");
}
BENCHMARK(BM_TableBySpectrum)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same table of hybridex's libraries rebuilt by the walks (10 rows), by
// the graph (1 row) and by both, as --method gives them; then by the
// tolerant beam, and by the walks and the beam with 20 % negative errors.
struct MethodChoice {
    const char *methods;
    int negative_percent;
};
const MethodChoice METHOD_CHOICES[] = {{"walk", 0},     {"graph", 0},     {"walk,graph", 0},
                                       {"tolerant", 0}, {"walk", 20},     {"tolerant", 20}};

void BM_TableByMethod(benchmark::State &state)
{
    const MethodChoice &choice = METHOD_CHOICES[state.range(0)];
    state.SetLabel(std::string(choice.methods) + ", " + std::to_string(choice.negative_percent) + " % negative");
    std::unique_ptr<WorkArea> area(new WorkArea());
    TableJob job = chain5000_job();
    job.design.negative_percent = choice.negative_percent;
    if (!parse_methods(choice.methods, job.methods))
        state.SkipWithError("unknown method");
    for (auto _ : state) {
        TableResult result;
        std::string error;
        if (run_table(*area, job, result, error) != 0)
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_TableByMethod)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A real genome: HYBRIDEX_GENOME, or the 5.3 MB assembly of 64 contigs
// that Debian's kaptive-example package ships (GPL-3+); none is needed to
// build, and the benchmark is skipped without one.
std::string genome_path()
{
    const char *given = std::getenv("HYBRIDEX_GENOME");
    std::string path = given != nullptr ? given : "/usr/share/doc/kaptive/examples/exact_match.fasta.gz";
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "";
    std::fclose(file);
    return path;
}

// Reading and cutting the whole genome into windows of 1000 letters, beside
// one table (30 % errors, 10 repetitions, one thread) on every 100th of
// those windows: both as a cost per window, so that the ratio says how much
// of a sweep's time reading takes when every window has one table.
void BM_GenomeWindowsAgainstTheirTables(benchmark::State &state)
{
    std::string path = genome_path();
    if (path.empty()) {
        state.SkipWithError("no genome: install Debian's kaptive-example or set HYBRIDEX_GENOME to a FASTA file");
        return;
    }
    std::unique_ptr<WorkArea> area(new WorkArea());
    double read_per_window = 0, table_per_window = 0;
    std::size_t windows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::vector<Chain> chains;
        std::string error;
        if (!read_chain_source(path, chains, error, {1000, 1000})) {
            state.SkipWithError(error.c_str());
            return;
        }
        double read = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        windows = chains.size();
        start = std::chrono::steady_clock::now();
        int tables = 0;
        for (std::size_t w = 0; w < chains.size(); w += 100, ++tables) {
            TableJob job;
            job.chain = &chains[w].letters;
            job.error_percent = 30;
            job.seed_time = 1700000000 + static_cast<std::time_t>(w) * 2000;
            job.repetitions = 10;
            job.span_limit = 2000;
            TableResult result;
            if (run_table(*area, job, result, error) != 0) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(read + run);
        read_per_window += read / static_cast<double>(windows);
        table_per_window += run / tables;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["windows"] = static_cast<double>(windows);
    state.counters["read_us_per_window"] = 1e6 * read_per_window / n;
    state.counters["table_us_per_window"] = 1e6 * table_per_window / n;
    state.counters["table_over_read"] = table_per_window / read_per_window;
}
BENCHMARK(BM_GenomeWindowsAgainstTheirTables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
