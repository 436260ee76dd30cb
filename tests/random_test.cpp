// The project's generator: the C library's sequence for every seed, and one
// sequence per thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "random.h"

namespace {

// Known values of the sequence, so the check holds where the C library's
// generator is another one.
TEST(Random, KnownSequences)
{
    struct Case {
        unsigned seed;
        std::vector<int> first;
    };
    const Case cases[] = {
        {1, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
        {0, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
        {42, {71876166, 708592740, 1483128881, 907283241, 442951012}},
    };
    for (const Case &c : cases) {
        random_seed(c.seed);
        for (int v : c.first)
            EXPECT_EQ(random_next(), v) << "seed " << c.seed;
    }
}

#if defined(__GLIBC__)
TEST(Random, EqualsTheCLibraryForManySeeds)
{
    // Seeds spread over the whole unsigned range, those near today's clock
    // among them, and the top bit set (a negative first word).
    for (unsigned i = 0; i < 10000; ++i) {
        unsigned seed = i * 2654435761u + (i % 2 ? 1700000000u : 0u);
        std::srand(seed);
        random_seed(seed);
        for (int d = 0; d < 1000; ++d)
            ASSERT_EQ(random_next(), std::rand()) << "seed " << seed << " draw " << d;
    }
}

// The first value after a seed is taken apart from the rest of the sequence,
// so reseeding after one, two or a few draws must still go on as the C
// library does; the seeds at the ends of the word's range included.
TEST(Random, EqualsTheCLibraryWhenReseededAfterFewDraws)
{
    const unsigned seeds[] = {0u, 1u, 2u, 16807u, 2147483646u, 2147483647u, 2147483648u, 2147483649u, 4294967295u};
    for (int draws : {1, 2, 3, 31, 40}) {
        for (unsigned seed : seeds) {
            std::srand(seed);
            random_seed(seed);
            for (int d = 0; d < draws; ++d)
                ASSERT_EQ(random_next(), std::rand()) << "seed " << seed << " draw " << d << " of " << draws;
        }
    }
}
#else
TEST(Random, EqualsTheCLibraryForManySeeds)
{
    GTEST_SKIP() << "the C library here is not glibc; KnownSequences holds its values";
}
#endif

TEST(Random, EachThreadHasItsOwnSequence)
{
    random_seed(7);
    int expected[100];
    for (int &v : expected)
        v = random_next();

    random_seed(7);
    int mine[50];
    for (int &v : mine)
        v = random_next();
    int theirs[100];
    std::thread other([&] {
        random_seed(7);
        for (int &v : theirs)
            v = random_next();
    });
    other.join();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(theirs[i], expected[i]);
    // This thread goes on where it was.
    EXPECT_EQ(random_next(), expected[50]);
}

}  // namespace
