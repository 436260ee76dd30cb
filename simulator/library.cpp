// Isothermal library builder: from each chain position, the longest run of
// letters whose temperature stays within the target, kept when it hits the
// target exactly.
#include "library.h"

namespace {

// What one start position yields: the letters taken, their temperature, and
// whether the run reached the chain's end.
struct Cut {
    int sum;
    int taken;
    bool at_end;
};

Cut cut_run(int target, int start, int length, const char *chain, char *cell)
{
    Cut cut{0, 0, false};
    for (int i = start; i < start + ROW_WIDTH; ++i) {
        if (i >= length) {
            cut.at_end = true;
            break;
        }
        int t = nucleotide_temp(chain[i]);
        if (cut.sum + t > target)
            break;  // this letter would overshoot: the run ends before it
        cell[cut.taken++] = chain[i];
        cut.sum += t;
    }
    return cut;
}

}  // namespace

int build_library(int target, int length, const char *chain, OligoRow *table)
{
    clear_table(TABLE_ROWS, ROW_WIDTH, table);
    // The chain buffer holds at most 5000 letters, whatever length says.
    if (length > CHAIN_CAPACITY)
        length = CHAIN_CAPACITY;
    char cell[ROW_WIDTH];
    int count = 0;
    bool end = false;
    // Each start yields at most one row, so a chain of 5000 letters cannot
    // fill more than the table; the bound on count guards the table anyway.
    for (int start = 0; !end && start < CHAIN_CAPACITY && count < TABLE_ROWS; ++start) {
        Cut cut = cut_run(target, start, length, chain, cell);
        // Once a run has reached the chain's end, every later start would
        // only give a shorter piece of the same tail.
        end = cut.at_end;
        if (cut.sum == target) {
            for (int p = 0; p < cut.taken; ++p)
                table[count][p] = cell[p];
            ++count;
        }
    }
    return count;
}
