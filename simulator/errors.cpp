// Positive-error generator: random oligos that have a library's melting
// temperature but need not occur in the chain.
#include "errors.h"

#include "clock.h"
#include "random.h"

namespace {

char random_letter()
{
    return NUCLEOTIDES[random_next() % 4];
}

}  // namespace

int generate_errors(int count, int target, OligoRow *table)
{
    if (count <= 0)
        return 0;
    // Both error tables are usually made within the same second; adding the
    // target keeps their draws apart.
    random_seed(static_cast<unsigned>(clock_now() + target));
    char cell[ROW_WIDTH];
    int written = 0;
    // A table has 5000 rows: a larger count is cut there, and the result
    // then differs from the count asked for.
    for (int i = 0; i < count && i < TABLE_ROWS; ++i) {
        clear_chars(ROW_WIDTH, cell);
        // The cell's temperature, oligo_temp(cell), kept as letters are
        // added: each new letter lands right after the last one.
        int temp = 0;
        int k = 0;
        while (temp != target) {
            cell[k] = random_letter();
            int with_letter = temp + nucleotide_temp(cell[k]);
            // Only 2 degrees were missing and a C or G came up: an A or T
            // lands the oligo on the target instead of overshooting it.
            if (with_letter == target + 2) {
                char letter;
                do
                    letter = random_letter();
                while (letter == 'C' || letter == 'G');
                cell[k] = letter;
                with_letter = temp + nucleotide_temp(letter);
            }
            temp = with_letter;
            if (temp > target + 2)
                return -1;
            if (++k == ROW_WIDTH)
                break;
        }
        copy_cell(cell, table[i]);
        ++written;
    }
    return written;
}
