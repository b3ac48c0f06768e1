#include "cardtext/card_text_decoder.h"
#include "cardtext/scramble_table.h"
#include "cli/secure_random.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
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

// The text the Go action would send for record and a name under deployment.
std::string CardText(const std::string& record, const cardtext::Deployment& deployment) {
    std::string text;
    EXPECT_EQ(deployment.format->Seal(record, "PAT SMITH", deployment.table, text), VESKARY_CRYPTO_OK);
    return text;
}

// A search, by plain trial, for a MasterCard or 16-digit Visa record whose
// text under table the decoder also reads as a 13-digit Visa one. The short
// reading takes each of its places from some place of the long record (found
// by scrambling a record of markers and reading it short); the search pins
// the long places that feed the short reading's fixed characters ("09",
// type 1, a month, a number starting with 4) and tries every pair of digits
// in two places that move the two check digits.
std::optional<std::string> LongRecordThatReadsShort(const cardtext::ScrambleTable& table, std::mt19937& random) {
    std::string markers(28, '\0');
    std::iota(markers.begin(), markers.end(), '\1');
    const std::string scrambled(cardtext::ScrambleCardRecord(markers, table).view());
    const std::string fedBy(cardtext::UnscrambleCardRecord(scrambled.substr(0, 25), 25, table).view());
    const auto digit = [&](int low, int high) {
        return static_cast<char>('0' + std::uniform_int_distribution(low, high)(random));
    };
    const auto deployment = TestDeployment(table);
    const cardtext::CardTextDecoder decoder(deployment);
    for (int attempt = 0; attempt < 40; ++attempt) {
        const bool visa = attempt % 2 == 1;
        std::string record = std::string("09") + (visa ? '1' : '0');
        for (int i = 0; i < 7; ++i) {
            record += digit(0, 9);  // year and CSC
        }
        record += digit(0, 1);
        record += record.back() == '0' ? digit(1, 9) : digit(0, 2);
        record += visa ? std::string("4") : std::string("5") + digit(1, 5);
        while (record.size() < 28) {
            record += digit(0, 9);
        }
        const char shortMonth = digit(0, 1);
        const std::pair<int, char> wanted[] = {{0, '0'}, {1, '9'}, {2, '1'}, {10, shortMonth},
                                               {11, shortMonth == '0' ? digit(1, 9) : digit(0, 2)}, {12, '4'}};
        std::set<int> pinned;
        for (const auto& [shortPlace, character] : wanted) {
            const int longPlace = fedBy[shortPlace] - 1;
            record[longPlace] = character;
            pinned.insert(longPlace);
        }
        // One free place of the long number, and one free long place that
        // feeds the short number.
        std::vector<int> longFree;
        std::vector<int> shortFree;
        for (int place = 14; place < 28; ++place) {
            if (!pinned.contains(place)) {
                longFree.push_back(place);
            }
        }
        for (int place = 13; place < 25; ++place) {
            const int longPlace = fedBy[place] - 1;
            if (longPlace >= 3 && longPlace != 10 && longPlace != 11 && !pinned.contains(longPlace)) {
                shortFree.push_back(longPlace);
            }
        }
        if (longFree.empty() || shortFree.empty()) {
            continue;
        }
        const int a = longFree[random() % longFree.size()];
        const int b = shortFree[random() % shortFree.size()];
        if (a == b) {
            continue;
        }
        for (char first = '0'; first <= '9'; ++first) {
            for (char second = '0'; second <= '9'; ++second) {
                record[a] = first;
                record[b] = second;
                if (decoder.Decode(CardText(record, deployment)).fault == cardtext::DecodeFault::AmbiguousLength) {
                    return record;
                }
            }
        }
    }
    return std::nullopt;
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
// No text under a drawn table reads as both lengths, by a search that finds
// such texts under a table that lets them.
TEST(ScrambleTableDraw, NoLongTextUnderADrawnTableReadsShort) {
    std::mt19937 random(8);
    cardtext::ScrambleTable identity;
    std::iota(identity.begin(), identity.end(), 1);
    ASSERT_TRUE(LongRecordThatReadsShort(identity, random)) << "the search finds nothing even where texts read short";
    for (int i = 0; i < 300; ++i) {
        const auto table = cli::RandomScrambleTable();
        ASSERT_TRUE(table);
        const auto found = LongRecordThatReadsShort(*table, random);
        ASSERT_FALSE(found) << "record " << *found << " reads both ways";
    }
}

}  // namespace
}  // namespace veskary::test
