/*
 * Checks how the card record is laid out, scrambled by a table and put back in order, for the
 * 28-character record and the 25-character one.
 */
#include "cardentry/card_record.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veskary::cardentry {
namespace {

// Entry n names the 1-based record position that supplies output character n: the first entry, 5,
// brings E to the front of a record that starts with ABCDE.
const ScrambleTable kTable = {5,  12, 1,  28, 19, 7,  26, 3,  14, 22, 9,  17, 2,  25,
                              11, 20, 6,  27, 15, 8,  23, 4,  13, 18, 10, 24, 16, 21};

TEST(CardRecord, HoldsTheFieldsAtTheirFixedPositions) {
    EXPECT_EQ(ComposeCardRecord(0, "2027", "123", "03", "5555555555554444"), "0902027123035555555555554444");
    // The CSC abc goes in as given: composing does not check for digits.
    EXPECT_EQ(ComposeCardRecord(1, "2030", "abc", "11", "4222222222222"), "0912030abc114222222222222");
}

TEST(CardRecord, ScramblesA28CharacterRecordByTheTable) {
    const std::string record = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
    const auto scrambled = ScrambleCardRecord(record, kTable);
    EXPECT_EQ(scrambled, "ELA1SGZCNVIQBYKTF0OHWDMRJXPU");
    EXPECT_TRUE(std::is_permutation(scrambled.begin(), scrambled.end(), record.begin()));
    EXPECT_EQ(UnscrambleCardRecord(scrambled, record.size(), kTable), record);
}

TEST(CardRecord, AShortVisaRecordSkipsThePositionsPastItsEnd) {
    const std::string record = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const auto scrambled = ScrambleCardRecord(record, kTable);
    // The entries 28, 26 and 27 add nothing; the rest keep the table's order.
    EXPECT_EQ(scrambled, "ELASGCNVIQBYKTFOHWDMRJXPU");
    EXPECT_EQ(scrambled.size(), kShortVisaRecordLength);
    // Putting it back has to skip the same entries: at length 25 the fourth character, S, belongs
    // to entry 19, not 28.
    EXPECT_EQ(UnscrambleCardRecord(scrambled, record.size(), kTable), record);
}

}  // namespace
}  // namespace veskary::cardentry
