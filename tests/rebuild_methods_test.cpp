// Every method of the table of rebuild methods on hand-made tables: the
// length rule it declares, the same chain with and without the table's
// accelerators, nothing kept from one table to the next, and the thread's
// clock left as it was found. The tests go over the table, so a new method
// is held to the same rules.
#include "methods.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
#include "library.h"
#include "oligo_fixtures.h"
#include "random.h"

namespace {

constexpr std::time_t TIME = 1700000000;

struct HandMadeTable {
    const char *what;
    std::vector<std::string> rows;
    int chain_length;
};

std::vector<HandMadeTable> hand_made_tables()
{
    std::string chain = random_letters(5, 300);
    std::vector<std::string> with_errors = library_rows(chain);
    with_errors.insert(with_errors.end(), {"ACGTTGCAAG", "TTTTTTTTTTTTTTT", "GCGCGCAT"});
    return {
        {"empty table", {}, 61},
        {"one row", {"ACGTACGTAC"}, 61},
        {"one row, one letter asked", {"ACGTACGTAC"}, 1},
        {"a chain's libraries", library_rows(chain), 300},
        {"the same with positive errors", with_errors, 300},
        {"a length the table cannot reach", library_rows(chain.substr(0, 120)), 5000},
    };
}

std::string describe(const RebuildMethod &method, const HandMadeTable &table, int repetition)
{
    return std::string(method.name) + " on " + table.what + ", repetition " + std::to_string(repetition);
}

Rebuilt rebuild(const RebuildMethod &method, const OligoRow *joined, const HandMadeTable &table, int repetition,
                RebuildContext context = RebuildContext())
{
    RebuildInput in{joined, static_cast<int>(table.rows.size()), table.chain_length, TIME, repetition};
    return method.rebuild(in, context);
}

TEST(RebuildMethods, EachKeepsTheLengthRuleItDeclares)
{
    for (const HandMadeTable &table : hand_made_tables()) {
        std::unique_ptr<OligoRow[]> joined = make_table(table.rows);
        for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m)
            for (int repetition : {0, 3}) {
                SCOPED_TRACE(describe(*m, table, repetition));
                Rebuilt r = rebuild(*m, joined.get(), table, repetition);
                EXPECT_EQ(r.letters.find_first_not_of("ACGT"), std::string::npos) << r.letters;
                EXPECT_LE(r.length(), CHAIN_CAPACITY);
                if (m->known_length) {
                    EXPECT_EQ(r.length(), table.chain_length);
                } else {
                    EXPECT_EQ(r.length() > 0, r.started);  // as far as it got: nothing without a start
                }
                if (table.rows.empty()) {
                    EXPECT_FALSE(r.started);
                }
            }
    }
}

TEST(RebuildMethods, AcceleratorsAndEarlierTablesChangeNothing)
{
    std::vector<HandMadeTable> tables = hand_made_tables();
    std::unique_ptr<OverlapIndex> index(new OverlapIndex());
    std::unique_ptr<WalkStates> states(new WalkStates());
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        std::vector<Rebuilt> plain;
        for (const HandMadeTable &table : tables) {
            std::unique_ptr<OligoRow[]> joined = make_table(table.rows);
            plain.push_back(rebuild(*m, joined.get(), table, 1));
        }
        // Again, in the other order and through an index and walk states
        // of each table's own, kept over two repetitions.
        for (std::size_t i = tables.size(); i-- > 0;) {
            SCOPED_TRACE(describe(*m, tables[i], 1));
            std::unique_ptr<OligoRow[]> joined = make_table(tables[i].rows);
            RebuildContext context{build_overlap_index(joined.get(), index.get()) != -1 ? index.get() : nullptr,
                                   states.get(), 2000};
            rebuild(*m, joined.get(), tables[i], 0, context);
            Rebuilt fast = rebuild(*m, joined.get(), tables[i], 1, context);
            EXPECT_EQ(fast.letters, plain[i].letters);
            EXPECT_EQ(fast.started, plain[i].started);
        }
    }
}

TEST(RebuildMethods, TheThreadsClockIsLeftAsItWasFound)
{
    HandMadeTable table = hand_made_tables()[3];
    std::unique_ptr<OligoRow[]> joined = make_table(table.rows);
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        SCOPED_TRACE(m->name);
        clock_fix(-1);
        Rebuilt free_clock = rebuild(*m, joined.get(), table, 2);
        EXPECT_NE(clock_now(), TIME);
        clock_fix(TIME);
        Rebuilt fixed_clock = rebuild(*m, joined.get(), table, 2);
        EXPECT_EQ(clock_now(), TIME);
        clock_fix(-1);
        // The seed time comes in with the table, whatever the clock says.
        EXPECT_EQ(free_clock.letters, fixed_clock.letters);
    }
}

TEST(RebuildMethods, NamesAreUniqueAndFoundByName)
{
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        EXPECT_EQ(rebuild_method_named(m->name), m) << m->name;
        EXPECT_NE(rebuild_method_help().find(std::string(m->name) + " ("), std::string::npos) << m->name;
    }
    EXPECT_EQ(rebuild_method_named("all"), nullptr);  // the command line's word for every method
    EXPECT_EQ(rebuild_method_named(""), nullptr);
    EXPECT_TRUE(hybridex_rebuild_method()->hybridex_own);
    EXPECT_TRUE(hybridex_rebuild_method()->accepts(RebuildLibrary()));
}

}  // namespace
