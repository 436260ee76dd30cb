// The repetitions: each sequenced chain is scored against the chain read,
// shown, and appended to the results file, which ends with the chain read.
#include "results.h"

#include <cstdio>

#include "compatibility.h"
#include "console.h"
#include "sequencing.h"

namespace {

const char FILE_FAILED[] = "Error during opening the file!\n";
const char GROUP_GAP[] = " ";

// Closes the results file; false when anything written to it was lost.
bool close_results(std::FILE *file, bool written)
{
    written = std::ferror(file) == 0 && written;
    return std::fclose(file) == 0 && written;
}

// One entry: the sequenced chain, up to the chain read's length, then its
// compatibility. The console shows the same chain.
bool save_entry(WorkArea &area, std::FILE *file)
{
    int k = area.repetition + 1;
    bool written = std::fprintf(file, "Sequenced DNA[%d]: ", k) >= 0;
    std::printf("Sequenced DNA[%d]: ", k);
    for (int i = 0; i < area.chain_length && area.sequenced[i] != EMPTY_MARK; ++i) {
        written = std::fputc(area.sequenced[i], file) != EOF && written;
        std::putchar(area.sequenced[i]);
    }
    written = std::fputc('\n', file) != EOF && written;
    std::printf("\n");
    written = std::fprintf(file, "Compatibility: %.2f%%\n", area.compatibility) >= 0 && written;
    return close_results(file, written);
}

// The chain read: one unbroken line in the file; on the console in groups
// of 15 letters, four groups to a line.
bool save_chain(WorkArea &area, std::FILE *file)
{
    bool written = std::fputs("Read DNA chain: \n", file) >= 0;
    std::printf("Read:\n");
    for (int i = 0; i < area.chain_length; ++i) {
        ++area.listed;
        std::putchar(area.chain[i]);
        if (area.listed % 15 == 0)
            std::fputs(GROUP_GAP, stdout);
        if (area.listed % 60 == 0) {
            std::printf("\n");
            area.listed = 0;
        }
        written = std::fputc(area.chain[i], file) != EOF && written;
    }
    written = std::fputs("\n\n", file) >= 0 && written;
    std::printf("\n\n");
    return close_results(file, written);
}

}  // namespace

int run_repetitions(WorkArea &area)
{
    std::printf("Sequencing DNA from randomized oligonulcleotide library...\n");
    // Emptied first, so the file holds this run's results only.
    if (std::FILE *empty = std::fopen(RESULTS_FILE, "w"))
        std::fclose(empty);

    for (area.repetition = 0; area.repetition < area.repetitions; ++area.repetition) {
        clear_chars(CHAIN_CAPACITY, area.sequenced);
        if (sequence_once(area.repetition, area.joined_count, area.joined, area.sequenced, area.search_index,
                          &area.walk_states) == -1)
            return stop_run("Error during sequencing DNA !\nProgram aborted.\n", 1, &area.pause, 0);
        area.compatibility = compatibility(area.chain_length, area.chain, area.sequenced);
        std::printf("Compatibility[%d]: %.2f%%\n", area.repetition + 1, area.compatibility);
        std::FILE *file = std::fopen(RESULTS_FILE, "a");
        if (file == nullptr || !save_entry(area, file))
            return stop_run(FILE_FAILED, 1, &area.pause, -1);
    }

    pause_reads(2, &area.pause);
    std::printf("Saving results...\n");
    std::FILE *file = std::fopen(RESULTS_FILE, "a");
    if (file == nullptr || !save_chain(area, file))
        return stop_run(FILE_FAILED, 1, &area.pause, -1);
    std::printf("\nPress any key... ");
    pause_read(&area.pause);
    return 0;
}
