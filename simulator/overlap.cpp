// Overlap searches by a plain scan of the joined table in row order. This scan
// is the reference behaviour: any faster lookup must give the same answers.
#include "overlap.h"

#include "words.h"

namespace {

// A row continues the probe to the left when its letters after the first
// agree with the probe over their common length, at least one pair of them.
bool overlaps_left(const char *row, const char *probe)
{
    int compared = 0;
    for (int j = 1; j < ROW_WIDTH; ++j) {
        if (row[j] == EMPTY_MARK || probe[j - 1] == EMPTY_MARK)
            break;
        if (row[j] != probe[j - 1])
            return false;
        ++compared;
    }
    return compared > 0;
}

int search_left(const OligoRow *table, const char *probe, char *match, char *extension)
{
    for (int i = 0; i < JOINED_ROWS; ++i) {
        const char *row = table[i];
        if (row[0] == EMPTY_MARK)
            return -1;
        if (overlaps_left(row, probe)) {
            extension[0] = row[0];
            copy_letters_from(row, 0, match);
            return 1;
        }
    }
    return 0;
}

enum RowFit { NO_FIT, EQUAL, EXTENDS };

// How a row stands to the (trimmed) probe; for a row that extends it, the
// position where the probe ends and the row's extension begins.
RowFit fit_right(const char *row, const char *probe, int *extension_start)
{
    for (int p = 0; p < ROW_WIDTH; ++p) {
        bool row_ends = row[p] == EMPTY_MARK;
        bool probe_ends = probe[p] == EMPTY_MARK;
        if (row_ends && probe_ends)
            return EQUAL;
        if (probe_ends) {
            *extension_start = p;
            return EXTENDS;
        }
        if (row_ends || row[p] != probe[p])
            return NO_FIT;
    }
    // Only a 16-letter probe could get here, and a trimmed probe has at most 15.
    return NO_FIT;
}

int search_right(const OligoRow *table, char *probe, char *match, char *extension, char *candidate)
{
    drop_first(probe);
    for (int i = 0; i < JOINED_ROWS; ++i) {
        const char *row = table[i];
        if (row[0] == EMPTY_MARK)
            return extension[0] != EMPTY_MARK ? 1 : -1;
        int start = 0;
        switch (fit_right(row, probe, &start)) {
        case EQUAL:
            copy_letters_from(row, 1, match);
            return 1;
        case EXTENDS:
            copy_letters_from(row, start, candidate);
            // Ties keep the earlier row.
            if (oligo_length(candidate) > oligo_length(extension)) {
                copy_cell(candidate, extension);
                copy_letters_from(row, 0, match);
            }
            break;
        case NO_FIT:
            break;
        }
    }
    return 0;
}

}  // namespace

int search_overlap(const OligoRow *table, int mode, char *probe, char *match, char *extension)
{
    char candidate[ROW_WIDTH];
    clear_chars(ROW_WIDTH, match);
    clear_chars(ROW_WIDTH, extension);
    clear_chars(ROW_WIDTH, candidate);
    if (mode == SEARCH_LEFT)
        return search_left(table, probe, match, extension);
    if (mode == SEARCH_RIGHT)
        return search_right(table, probe, match, extension, candidate);
    return 0;
}

int drop_last(char *cell)
{
    int n = oligo_length(cell);
    if (n > 0)
        cell[n - 1] = EMPTY_MARK;
    return 0;
}

int drop_first(char *cell)
{
    int n = oligo_length(cell);
    for (int i = 1; i < n; ++i)
        cell[i - 1] = cell[i];
    if (n > 0)
        cell[n - 1] = EMPTY_MARK;
    return 0;
}
