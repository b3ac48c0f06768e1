#include "cardtext/card_text_decoder.h"
#include "cardtext/scramble_table.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "support/generated_cards.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <vector>

namespace veskary::test {
namespace {

using cardtext::CardTextDecoder;
using cardtext::ScrambleTable;

std::string TableText(const ScrambleTable& table) {
    std::ostringstream text;
    for (const int place : table) {
        text << place << ' ';
    }
    return text.str();
}

ScrambleTable IdentityTable() {
    ScrambleTable table;
    std::iota(table.begin(), table.end(), 1);
    return table;
}

// The text the Go action would send for card under deployment.
std::string CardText(const GeneratedCard& card, const cardtext::Deployment& deployment) {
    std::string text;
    EXPECT_EQ(deployment.format->Seal(card.record, card.name, deployment.table, text), VESKARY_CRYPTO_OK);
    return text;
}

TEST(CardLengths, TheRuleNamesWhatATableLetsReadBothWays) {
    struct Case {
        const char* what;
        ScrambleTable table;
        bool longTextsMayReadShort;
        bool letterNamesMayReadLong;
    };
    const Case cases[] = {
        // Every short place takes its own character.
        {"identity", IdentityTable(), true, false},
        // Place 11 of the short reading takes the tag's '9'.
        {"test table", TestScrambleTable(), false, false},
        // 26 to 28 first: place 1 of the short reading takes place 2's '9'.
        {"26-28 first",
         {26, 27, 28, 2, 4, 5, 1, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
         false, false},
        // The same with the 26th entry a CSC place.
        {"26-28 first, CSC 26th",
         {26, 27, 28, 2, 4, 5, 1, 3, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 8, 9, 25},
         false, true},
        // The identity with 9 and 26 swapped: the name's first character
        // lands on the CSC, and every fixed place still reads its own.
        {"CSC 26th",
         {1, 2, 3, 4, 5, 6, 7, 8, 26, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 9, 27, 28},
         true, true},
        // Place 13 of the short reading takes the month's '0' or '1'.
        {"number fed from the month",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 28, 11, 13, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ambiguity = cardtext::LengthAmbiguityOf(c.table);
        EXPECT_EQ(ambiguity.longTextsMayReadShort, c.longTextsMayReadShort);
        EXPECT_EQ(ambiguity.letterNamesMayReadLong, c.letterNamesMayReadLong);
        EXPECT_EQ(cardtext::KeepsCardLengthsApart(c.table), !c.longTextsMayReadShort && !c.letterNamesMayReadLong);
    }
}

// The rule's claim, tried on many tables: under each that keeps lengths
// apart, every card with a name that starts with a letter comes back as
// sent.
TEST(CardLengths, NoTableThatKeepsLengthsApartLetsALetterNamedCardReadBothWays) {
    std::mt19937 random(20261215);
    int tablesKept = 0;
    for (int t = 0; t < 2000; ++t) {
        ScrambleTable table = IdentityTable();
        std::shuffle(table.begin(), table.end(), random);
        if (!cardtext::KeepsCardLengthsApart(table)) {
            continue;
        }
        ++tablesKept;
        const auto deployment = TestDeployment(table);
        const CardTextDecoder decoder(deployment);
        for (int i = 0; i < 60; ++i) {
            for (const auto kind : {CardKind::MasterCard, CardKind::SixteenDigitVisa, CardKind::ThirteenDigitVisa}) {
                const auto card = RandomCard(random, kind);
                const auto result = decoder.Decode(CardText(card, deployment));
                ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault) << " for " << card.record << card.name << " under "
                                         << TableText(table);
                ASSERT_EQ(card.record.substr(12), result.card->number) << TableText(table);
            }
        }
    }
    // About a third of all tables keep lengths apart.
    EXPECT_GT(tablesKept, 400);
}

// And where a table lacks it, the same cards do come back ambiguous.
TEST(CardLengths, UnderATableWithoutTheRuleSixteenDigitCardsReadBothWays) {
    std::mt19937 random(17);
    const auto table = IdentityTable();
    const auto deployment = TestDeployment(table);
    const CardTextDecoder decoder(deployment);
    int ambiguous = 0;
    for (int i = 0; i < 500; ++i) {
        const auto result = decoder.Decode(CardText(RandomCard(random, CardKind::SixteenDigitVisa), deployment));
        ambiguous += result.fault == cardtext::DecodeFault::AmbiguousLength ? 1 : 0;
    }
    // A 16-digit number whose first 13 digits pass the check digit test:
    // one in ten.
    EXPECT_GT(ambiguous, 20);
}

}  // namespace
}  // namespace veskary::test
