// stub: scans until the index exists
#include "overlap_index.h"

#include "overlap.h"

int find_overlap(const OligoRow *table, const OverlapIndex *, int mode, char *probe, char *match, char *extension)
{
    return search_overlap(table, mode, probe, match, extension);
}
