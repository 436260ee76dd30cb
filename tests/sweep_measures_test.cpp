// The alignment measures on hand-made pairs whose answers are known.
#include <gtest/gtest.h>

#include "measures.h"
#include "program_runner.h"
#include "results.h"

namespace {

struct Pair {
    const char *what;
    std::string sequenced, chain;
    int edit_distance;
    double identity;
    int longest_run;  // -1: more than one alignment is optimal
};

TEST(SweepMeasures, HandMadePairs)
{
    const Pair pairs[] = {
        {"equal", "ACGTTGCA", "ACGTTGCA", 0, 1.0, 8},
        {"one letter inserted", "AAAAGCCCC", "AAAACCCC", 1, 1 - 1.0 / 9, 4},
        {"one letter changed", "AAAAGCCC", "AAAACCCC", 1, 1 - 1.0 / 8, 4},
        {"swapped halves", "CCCCCCCCCCAAAAAAAAAA", "AAAAAAAAAACCCCCCCCCC", 20, 0.0, -1},
        {"empty rebuilt chain", "", "ACGT", 4, 0.0, 0},
        {"rebuilt chain longer", "ACGTACGT", "ACGT", 4, 0.5, -1},
        {"nothing in common", "TTTT", "GGGG", 4, 0.0, 0},
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        AlignmentMeasures m = align_chains(p.sequenced, p.chain);
        EXPECT_TRUE(m.aligned);
        EXPECT_EQ(m.edit_distance, p.edit_distance);
        EXPECT_DOUBLE_EQ(m.identity, p.identity);
        if (p.longest_run >= 0) {
            EXPECT_EQ(m.longest_agreeing_run, p.longest_run);
        }
    }
}

// A letter inserted at position 100 of the 5000-letter sample, cut to the
// 5000 letters a rebuilt chain holds: positionally near the chance level of
// 25 %, yet two edits away.
TEST(SweepMeasures, ShiftedLetterIsTwoEditsButNearChancePositionally)
{
    std::string text = read_file(std::string(SAMPLES_DIR) + "/chain5000.txt");
    std::size_t start = text.find('\n') + 1;
    std::string chain = text.substr(start, 5000);
    ASSERT_EQ(chain.find_first_not_of("ACGT"), std::string::npos);
    std::string shifted = (chain.substr(0, 100) + "A" + chain.substr(100)).substr(0, 5000);
    AlignmentMeasures m = align_chains(shifted, chain);
    EXPECT_EQ(m.edit_distance, 2);
    EXPECT_DOUBLE_EQ(m.identity, 1 - 2.0 / 5000);
    EXPECT_NEAR(compatibility(5000, chain.c_str(), shifted.c_str()), 25.0, 3.0);
}

}  // namespace
