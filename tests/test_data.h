// Chains and tables kept in tests/data: a chain file as hybridex reads it,
// and a table's rows one a line in the order a sweep drew them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chain_reader.h"
#include "oligo.h"

// The chain of a file in the test data, read as hybridex reads it; empty
// when it cannot be read.
inline std::string test_chain(const char *name)
{
    std::unique_ptr<char[]> letters(new char[CHAIN_CAPACITY]());
    int length = read_chain((std::string(TEST_DATA_DIR "/") + name).c_str(), letters.get());
    return length > 0 ? std::string(letters.get(), static_cast<size_t>(length)) : std::string();
}

// The rows of a table in the test data, one a line, in a sweep's order.
inline std::vector<std::string> test_rows(const char *name)
{
    std::ifstream in(std::string(TEST_DATA_DIR "/") + name);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row) && rows.size() < static_cast<size_t>(JOINED_ROWS);)
        rows.push_back(row);
    return rows;
}

// A chain and its table in the test data, with the letters and rows each
// file must hold.
struct StoredTable {
    const char *chain, *table;
    size_t letters, rows;
};

// Reads both files of `t`, failing the test when either holds other than
// it says.
inline void read_stored_table(const StoredTable &t, std::string &chain, std::vector<std::string> &rows)
{
    chain = test_chain(t.chain);
    ASSERT_EQ(chain.size(), t.letters);
    rows = test_rows(t.table);
    ASSERT_EQ(rows.size(), t.rows);
}
