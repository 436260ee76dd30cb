// Joined and mixed table: the sequencing runs search one table in which a
// row's place says nothing about where it came from.
#include "join.h"

#include "clock.h"
#include "random.h"

namespace {

// Appends the rows of one source table from row n of `joined`; returns the
// new row count. Only letters are copied: the destination rows start empty.
int append_rows(const OligoRow *source, OligoRow *joined, int n)
{
    for (int j = 0; j < TABLE_ROWS && source[j][0] != EMPTY_MARK && n < JOINED_ROWS; ++j) {
        int letters = oligo_length(source[j]);
        for (int p = 0; p < letters; ++p)
            joined[n][p] = source[j][p];
        ++n;
    }
    return n;
}

void swap_rows(OligoRow *table, int a, int b)
{
    char scratch[ROW_WIDTH];
    copy_cell(table[a], scratch);
    copy_cell(table[b], table[a]);
    copy_cell(scratch, table[b]);
}

}  // namespace

int join_and_mix(const OligoRow *library30, const OligoRow *library32, const OligoRow *errors30,
                 const OligoRow *errors32, OligoRow *joined)
{
    random_seed(static_cast<unsigned>(clock_now()));
    int n = 0;
    n = append_rows(library30, joined, n);
    n = append_rows(library32, joined, n);
    n = append_rows(errors30, joined, n);
    n = append_rows(errors32, joined, n);

    // Each row is swapped with some other row; with fewer than two rows there
    // is no other row and the redraw would never end.
    if (n < 2)
        return n;
    for (int k = 0; k < n; ++k) {
        int r = random_next() % n;
        while (r == k)
            r = random_next() % n;
        swap_rows(joined, k, r);
    }
    return n;
}
