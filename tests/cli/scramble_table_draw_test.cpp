#include "cardtext/scramble_table.h"
#include "cli/secure_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace veskary::test {
namespace {

constexpr int kTables = 2000;

std::vector<cardtext::ScrambleTable> DrawTables() {
    std::vector<cardtext::ScrambleTable> tables;
    for (int i = 0; i < kTables; ++i) {
        const auto table = cli::RandomScrambleTable();
        EXPECT_TRUE(table);
        if (table) {
            tables.push_back(*table);
        }
    }
    return tables;
}

// The length of the cycle through place 1 of a table read as a permutation.
std::size_t CycleLengthThroughFirst(const cardtext::ScrambleTable& table) {
    std::size_t length = 1;
    for (int place = table[0]; place != 1; place = table[place - 1]) {
        ++length;
    }
    return length;
}

// Each bound is one that a uniform draw misses with a probability far below
// 1e-9 (a Chernoff bound on 2000 independent tables), and that a shuffle
// drawing only one cycle (Sattolo's, Fisher-Yates off by one), or one that
// leaves places where they were, cannot meet.
TEST(ScrambleTableDraw, TablesAreUniformPermutationsNotOnlyCycles) {
    const auto tables = DrawTables();
    ASSERT_EQ(tables.size(), static_cast<std::size_t>(kTables));
    int withFixedPoint = 0;
    int singleCycles = 0;
    std::array<std::set<int>, 28> valuesAt;
    for (const auto& table : tables) {
        auto sorted = table;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 28; ++i) {
            ASSERT_EQ(sorted[i], i + 1) << "not a permutation of 1..28";
            valuesAt[i].insert(table[i]);
        }
        bool fixed = false;
        for (int i = 0; i < 28; ++i) {
            fixed = fixed || table[i] == i + 1;
        }
        withFixedPoint += fixed ? 1 : 0;
        EXPECT_TRUE(cardtext::KeepsCardLengthsApart(table));
        singleCycles += CycleLengthThroughFirst(table) == 28 ? 1 : 0;
    }
    // A uniform draw has a fixed point in about 62% of tables and is one
    // cycle in 1 of 28: expected 1240 and 71 of 2000.
    EXPECT_GE(withFixedPoint, 1000);
    EXPECT_LE(singleCycles, 200);
    // Every place takes each value it may hold (all 28; 25 at place 26, which
    // keeps lengths apart by never naming a CSC place) with probability 1/25
    // or more a table: one value missing at a place happens about once in
    // e^80 draws.
    for (int i = 0; i < 28; ++i) {
        EXPECT_GE(valuesAt[i].size(), 25u) << "place " << i + 1;
    }
}
}  // namespace
}  // namespace veskary::test
