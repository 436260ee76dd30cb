// Alignment measures by edlib's global (Needleman-Wunsch) mode with its path.
#include "measures.h"

#include <edlib.h>

#include <algorithm>

#include "oligo.h"

namespace {

// Scores how closely two sequences agree, from edlib's global alignment. align_chains takes the
// distance and the alignment path from one edlib call, derives the longest run of matches from the
// path and the identity from the distance; edit_distance asks for the distance alone.
int longest_match_run(const unsigned char *alignment, int length)
{
    int longest = 0, run = 0;
    for (int i = 0; i < length; ++i) {
        run = alignment[i] == EDLIB_EDOP_MATCH ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

AlignmentMeasures align_chains(const std::string &sequenced, const std::string &chain)
{
    AlignmentMeasures m;
    int a = static_cast<int>(sequenced.size()), b = static_cast<int>(chain.size());
    int longer = std::max(a, b);
    if (longer == 0) {
        m.identity = identity_of(0, a, b);
        return m;
    }
    // With one side empty the alignment is all insertions; edlib is not
    // asked about empty sequences.
    if (a == 0 || b == 0) {
        // identity keeps its default of 0, which is what 1 - longer / longer would give.
        m.edit_distance = longer;
        return m;
    }
    // The -1 sets no limit on the distance, and the path task is needed because longest_match_run
    // reads the alignment array.
    EdlibAlignResult result = edlibAlign(sequenced.data(), a, chain.data(), b,
                                         edlibNewAlignConfig(-1, EDLIB_MODE_NW, EDLIB_TASK_PATH, nullptr, 0));
    if (result.status == EDLIB_STATUS_OK) {
        m.edit_distance = result.editDistance;
        m.longest_agreeing_run = longest_match_run(result.alignment, result.alignmentLength);
    } else {
        m.aligned = false;
        // A failure counts as the largest possible distance, so identity becomes 0; aligned tells
        // it from a real result.
        m.edit_distance = longer;
    }
    edlibFreeAlignResult(result);
    m.identity = identity_of(m.edit_distance, a, b);
    return m;
}

double identity_of(int edit_distance, int length_a, int length_b)
{
    int longer = std::max(length_a, length_b);
    // Distance 3 between lengths 20 and 18 gives 1 - 3/20 = 0.85.
    return longer == 0 ? 1.0 : 1.0 - static_cast<double>(edit_distance) / longer;
}

int edit_distance(const std::string &a, const std::string &b)
{
    EdlibAlignResult result = edlibAlign(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                         edlibNewAlignConfig(-1, EDLIB_MODE_NW, EDLIB_TASK_DISTANCE, nullptr, 0));
    int distance = result.status == EDLIB_STATUS_OK ? result.editDistance : static_cast<int>(std::max(a.size(), b.size()));
    edlibFreeAlignResult(result);
    return distance;
}

