// Run dialogue and driver: asks for the run's inputs, reads the chain and
// runs the stages in order, turning each failure into its message.
#include "dialogue.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "chain_reader.h"
#include "console.h"
#include "errors.h"
#include "join.h"
#include "library.h"
#include "overlap_index.h"
#include "results.h"
#include "work_area.h"

namespace {

constexpr int CONTINUE = 1;  // a stage succeeded and the run goes on

const char NO_MEMORY[] = "Not enough memory!\n";
const char LIBRARY_FAILED[] = "Error during creating library (or number of oligonucleotides=0)!\nProgram aborted.\n";

void completed()
{
    std::printf("Completed.\n");
}

// The three answers. A number that does not fit an int is out of range, so
// it is stored as a value its check refuses.
void ask(WorkArea &area, bool &filename_fits)
{
    std::printf("Set filename of the DNA chain: ");
    filename_fits = read_word(area.filename, FILENAME_ROOM) != -1;
    std::printf("Set integer percentage of positive errors: ");
    if (read_int(&area.percentage) == -1)
        area.percentage = -1;
    std::printf("Set number of repetitions: ");
    if (read_int(&area.repetitions) == -1)
        area.repetitions = 0;
}

int library_stage(WorkArea &area)
{
    std::printf("Creating first oligonucleide library...\n");
    area.library30_count = build_library(TARGET_LOW, area.chain_length, area.chain, area.library30);
    if (area.library30_count == -1 || area.library30_count == 0)
        return stop_run(LIBRARY_FAILED, 1, &area.pause, 0);
    completed();
    std::printf("Creating second oligonucleide library...\n");
    area.library32_count = build_library(TARGET_HIGH, area.chain_length, area.chain, area.library32);
    if (area.library32_count == -1 || area.library32_count == 0)
        return stop_run(LIBRARY_FAILED, 1, &area.pause, 0);
    completed();
    return CONTINUE;
}

int error_stage(WorkArea &area)
{
    std::printf("Generating positive errors of temp: %d...\n", TARGET_LOW);
    int made = generate_errors(area.error_count, TARGET_LOW, area.errors30);
    if (made == -1 || made != area.error_count)
        return stop_run("Error during first errors generation!\n", 1, &area.pause, -1);
    completed();
    std::printf("Generating positive errors of temp: %d...\n", TARGET_HIGH);
    made = generate_errors(area.error_count, TARGET_HIGH, area.errors32);
    if (made == -1 || made != area.error_count)
        return stop_run("Error during second errors generation!\n", 1, &area.pause, -1);
    completed();
    return CONTINUE;
}

int join_stage(WorkArea &area)
{
    std::printf("Creating joined & mixed oligonulcleotide library...\n");
    int n = join_and_mix(area.library30, area.library32, area.errors30, area.errors32, area.joined);
    if (n == -1 || n == 0)
        return stop_run("Error during joining & mixing libraries !\nProgram aborted.\n", 1, &area.pause, 0);
    if (n != area.library30_count + area.library32_count + 2 * area.error_count)
        return stop_run("Wrong joined table length!\nProgram aborted.\n", 1, &area.pause, 0);
    completed();
    area.joined_count = n;
    return CONTINUE;
}

// The table never changes after the join, so its index is built once here.
void index_joined_table(WorkArea &area, int lookup)
{
    area.search_index = nullptr;
    if (lookup == LOOKUP_BY_INDEX && build_overlap_index(area.joined, &area.index) != -1)
        area.search_index = &area.index;
}

int run(WorkArea &area, int lookup)
{
    std::printf("\n\t\tOligonucleide library generator of %d and %d C\n\t\t\twith positive errors\n", TARGET_LOW,
                TARGET_HIGH);
    std::printf("--------------------------------------------------------------------------------\n\n");

    bool filename_fits = true;
    ask(area, filename_fits);
    if (area.percentage < 0 || area.percentage > 99)
        return stop_run("Wrong percentage!\n", 2, &area.pause, -1);
    if (area.repetitions <= 0)
        return stop_run("Wrong loop number!\n", 2, &area.pause, -1);
    // A cut name could open some other file, so an overlong one is refused.
    if (!filename_fits) {
        std::printf("Filename too long (at most %d characters)!\n", FILENAME_ROOM - 1);
        return stop_run("", 2, &area.pause, -1);
    }

    std::printf("Reading the DNA chain from the file: %s\n", area.filename);
    int length = read_chain(area.filename, area.chain);
    if (length == -1) {
        std::printf("Cannot open file for reading: %s\n", area.filename);
        return stop_run("", 2, &area.pause, -1);
    }
    area.chain_length = length;
    area.error_count = area.percentage * area.chain_length / 100;
    std::printf("Number of errors: %d\n", area.error_count);

    int status = library_stage(area);
    if (status == CONTINUE)
        status = error_stage(area);
    if (status == CONTINUE)
        status = join_stage(area);
    if (status == CONTINUE) {
        index_joined_table(area, lookup);
        status = run_repetitions(area);
    }
    return status;
}

// The work area comes from malloc rather than new: even new(std::nothrow)
// fails by throwing inside, and where memory is so short that the throw
// itself cannot be made, that ends the program at once.
struct FreeWorkArea {
    void operator()(WorkArea *area) const
    {
        area->~WorkArea();
        std::free(area);
    }
};
static_assert(alignof(WorkArea) <= alignof(std::max_align_t), "malloc's memory suits the work area");

int run_with_work_area(int lookup)
{
    void *memory = std::malloc(sizeof(WorkArea));
    if (memory == nullptr) {
        char pause = ' ';
        return stop_run(NO_MEMORY, 1, &pause, -1);
    }
    // Value-initialised: every table and buffer starts empty.
    std::unique_ptr<WorkArea, FreeWorkArea> area(new (memory) WorkArea());
    return run(*area, lookup);
}

}  // namespace

int run_dialogue(int lookup)
{
    open_console();
    int status;
    // The work area is all the memory a run takes, asked for without
    // throwing; should anything else run out of memory, the catch still
    // makes it a message and a status.
    try {
        status = run_with_work_area(lookup);
    } catch (const std::bad_alloc &) {
        char pause = ' ';
        status = stop_run(NO_MEMORY, 1, &pause, -1);
    }
    // The results are saved by now: only the status tells that what the user
    // was meant to read was lost.
    if (console_output_lost()) {
        std::fputs("hybridex: the console output could not be written\n", stderr);
        status = -1;
    }
    return status;
}
