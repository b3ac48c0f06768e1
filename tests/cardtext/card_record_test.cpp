#include "cardtext/card_record.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veskary::cardtext {
namespace {

using test::TestScrambleTable;

TEST(CardRecord, HoldsTheFieldsAtTheirFixedPositions) {
    EXPECT_EQ(ComposeCardRecord(0, "2027", "123", "03", "5555555555554444"), "0902027123035555555555554444");
    EXPECT_EQ(ComposeCardRecord(1, "2030", "abc", "11", "4222222222222"), "0912030abc114222222222222");
}

TEST(CardRecord, ScramblesA28CharacterRecordByTheTable) {
    const std::string record = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
    const auto scrambled = ScrambleCardRecord(record, TestScrambleTable());
    EXPECT_EQ(scrambled, "ELA1SGZCNVIQBYKTF0OHWDMRJXPU");
    EXPECT_TRUE(std::is_permutation(scrambled.begin(), scrambled.end(), record.begin()));
    EXPECT_EQ(UnscrambleCardRecord(scrambled, record.size(), TestScrambleTable()), record);
}

TEST(CardRecord, AShortVisaRecordSkipsThePositionsPastItsEnd) {
    const std::string record = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const auto scrambled = ScrambleCardRecord(record, TestScrambleTable());
    // The entries 28, 26 and 27 add nothing; the rest keep the table's order.
    EXPECT_EQ(scrambled, "ELASGCNVIQBYKTFOHWDMRJXPU");
    EXPECT_EQ(scrambled.size(), kShortVisaRecordLength);
    EXPECT_EQ(UnscrambleCardRecord(scrambled, record.size(), TestScrambleTable()), record);
}

}  // namespace
}  // namespace veskary::cardtext
