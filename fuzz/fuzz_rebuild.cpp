// Fuzz target: every method of the table of rebuild methods on any table of
// rows and any chain length up to 5000. Each must give letters of A, C, G, T
// alone, at most 5000 of them, by the length rule it declares, nothing
// started from an empty table, and on a small table the same chain with and
// without the overlap index and walk states the sweep gives it.
//
// Input: one flag byte, two bytes of the chain's length (1 to 5000), one of
// the repetition, four of the seed time, then rows, each a length byte (1 to
// 16 letters) and that many letters of "ACGT". Flag bit 0: the table is the
// two isothermal libraries of a chain of that length, drawn from the seed
// time, with the rows added to them as positive errors and the whole
// shuffled, as a sweep's tables are. Flag bit 1: the rows given are repeated
// up to the joined table's 20000 rows.
#include <cstdint>
#include <cstring>
#include <string>

#include "guarded.h"
#include "library.h"
#include "methods.h"
#include "oligo.h"
#include "random.h"

namespace {

constexpr int SCANNED_ROWS = 256;        // tables this small are rebuilt by the scan too
constexpr long long SEED_SEARCH = 64;    // how far the walks' seed is looked for

struct Bytes {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at;
    bool empty() const { return at >= size; }
    unsigned next() { return at < size ? data[at++] : 0; }
};

using Table = OligoRow[JOINED_ROWS];

// The rows of the input, up to the table's end.
int decode_rows(Bytes &in, OligoRow *table, int rows)
{
    while (!in.empty() && rows < JOINED_ROWS) {
        clear_chars(ROW_WIDTH, table[rows]);
        int length = static_cast<int>(in.next() % ROW_WIDTH) + 1;
        for (int i = 0; i < length; ++i)
            table[rows][i] = NUCLEOTIDES[in.next() & 3];
        ++rows;
    }
    return rows;
}

// Both isothermal libraries of a chain drawn from `seed`.
int chain_libraries(unsigned seed, int length, OligoRow *table)
{
    static char chain[CHAIN_CAPACITY];
    static OligoRow library[TABLE_ROWS];
    random_seed(seed);
    clear_chars(CHAIN_CAPACITY, chain);
    for (int i = 0; i < length; ++i)
        chain[i] = NUCLEOTIDES[random_next() % 4];
    int rows = 0;
    for (int target : {TARGET_LOW, TARGET_HIGH}) {
        int n = build_library(target, length, chain, library);
        for (int r = 0; r < n && rows < JOINED_ROWS; ++r)
            copy_cell(library[r], table[rows++]);
    }
    return rows;
}

void shuffle_rows(unsigned seed, OligoRow *table, int rows)
{
    random_seed(seed + 1);
    char held[ROW_WIDTH];
    for (int i = rows - 1; i > 0; --i) {
        int j = random_next() % (i + 1);
        copy_cell(table[i], held);
        copy_cell(table[j], table[i]);
        copy_cell(held, table[j]);
    }
}

void check_rule(const RebuildMethod &method, const Rebuilt &r, const RebuildInput &in)
{
    FUZZ_CHECK(r.length() <= CHAIN_CAPACITY);
    FUZZ_CHECK(r.letters.find_first_not_of("ACGT") == std::string::npos);
    if (method.known_length)
        FUZZ_CHECK(r.length() == in.chain_length);
    else
        FUZZ_CHECK((r.length() > 0) == r.started);  // as far as it got
    if (in.rows == 0)
        FUZZ_CHECK(!r.started);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Guarded<sizeof(Table)> *block = new Guarded<sizeof(Table)>;
    static OverlapIndex *index = new OverlapIndex;
    static WalkStates *states = new WalkStates;
    if (size < 8)
        return 0;
    Bytes in{data, size, 0};
    unsigned flags = in.next();
    int length = static_cast<int>((in.next() | in.next() << 8) % CHAIN_CAPACITY) + 1;
    int repetition = static_cast<int>(in.next());
    unsigned seed = in.next() | in.next() << 8 | in.next() << 16 | in.next() << 24;

    block->arm(EMPTY_MARK);
    OligoRow *table = reinterpret_cast<OligoRow *>(block->data());
    int rows = (flags & 1) != 0 ? chain_libraries(seed, length, table) : 0;
    int given_from = rows;
    rows = decode_rows(in, table, rows);
    if ((flags & 2) != 0 && rows > given_from) {
        for (int r = rows, given = rows - given_from; r < JOINED_ROWS; ++r)
            copy_cell(table[given_from + (r - given_from) % given], table[r]);
        rows = JOINED_ROWS;
    }
    if ((flags & 1) != 0)
        shuffle_rows(seed, table, rows);

    // The seed time as the sweep has it: a 32-bit value.
    RebuildInput input{table, rows, length, static_cast<std::time_t>(seed), repetition};
    RebuildContext fast{build_overlap_index(table, index) != -1 ? index : nullptr, states, SEED_SEARCH};
    FUZZ_CHECK(fast.index != nullptr);  // rows of A, C, G, T alone are always indexed
    for (const RebuildMethod *m = rebuild_methods_begin(); m != rebuild_methods_end(); ++m) {
        Rebuilt indexed = m->rebuild(input, fast);
        FUZZ_CHECK(block->intact());
        check_rule(*m, indexed, input);
        if (rows > SCANNED_ROWS)
            continue;
        RebuildContext plain{nullptr, nullptr, SEED_SEARCH};
        Rebuilt scanned = m->rebuild(input, plain);
        FUZZ_CHECK(scanned.letters == indexed.letters && scanned.started == indexed.started);
        FUZZ_CHECK(scanned.seed_offset == indexed.seed_offset);
    }
    FUZZ_CHECK(block->intact());
    return 0;
}
