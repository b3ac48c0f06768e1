#include "cardtext/card_record.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veskary::cardtext {
namespace {

using test::TestScrambleTable;

TEST(CardRecord, HoldsTheFieldsAtTheirFixedPositions) {
    EXPECT_EQ(ComposeCardRecord(CardType::MasterCard, "2027", "123", "03", "5555555555554444"),
              "0902027123035555555555554444");
    EXPECT_EQ(ComposeCardRecord(CardType::Visa, "2030", "abc", "11", "4222222222222"), "0912030abc114222222222222");
}

// A short Visa record skips the table's entries past its end (28, 26 and
// 27); the rest keep the table's order.
TEST(CardRecord, ScramblesEachRecordLengthByTheTableAndBack) {
    struct Case {
        const char* what;
        std::string record;
        std::string scrambled;
    };
    // The characters all differ, so each output character names the table entry that put it there:
    // E first means entry 5, and the 1 in fourth place means entry 28. The short record has no
    // 28th character, so that entry is skipped and S moves up.
    const Case cases[] = {
        {"28 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01", "ELA1SGZCNVIQBYKTF0OHWDMRJXPU"},
        {"25 characters, a 13-digit Visa", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ELASGCNVIQBYKTFOHWDMRJXPU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scrambled = ScrambleCardRecord(c.record, TestScrambleTable());
        EXPECT_EQ(scrambled, c.scrambled);
        EXPECT_TRUE(std::is_permutation(scrambled.begin(), scrambled.end(), c.record.begin(), c.record.end()));
        EXPECT_EQ(UnscrambleCardRecord(scrambled, c.record.size(), TestScrambleTable()), c.record);
    }
}

}  // namespace
}  // namespace veskary::cardtext
