// The shared table of entries through the library's EncryptCardEntryOn, as
// a caller loads it, on the table's day.
#include "cardentry/card_entry_seal.h"
#include "crypto/veskary_crypto.h"
#include "support/entry_cases.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace veskary::test {
namespace {

// Sends each entry of the table through the C function and checks the result code. A faulty entry
// must also give its message and an emptied buffer; a good one must give the same text as
// SealCardEntry for the same entry, deployment and day.
TEST(LibraryEntryCases, GiveEachSharedEntryItsResultOrTheCardText) {
    TempDir dir;
    // Must come before the first library call, and its settings must agree with TestDeployment, or
    // the texts compared at the end would differ.
    UseTestSettings(dir);
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.what);
        std::string text(VESKARY_CARD_TEXT_BUFFER_SIZE, 'x');
        const int type = c.type == cardtext::CardType::Visa ? VESKARY_CARD_VISA : VESKARY_CARD_MASTERCARD;
        const int result = EncryptCardEntryOn(text.data(), text.size(), type, c.number.data(), c.number.size(),
                                              c.month.data(), c.month.size(), c.year.data(), c.year.size(),
                                              c.csc.data(), c.csc.size(), c.name.data(), c.name.size(),
                                              kEntryCasesToday.year, kEntryCasesToday.month);
        EXPECT_EQ(result, c.result);
        if (c.fault) {
            // Only the part before a colon is compared; without a colon, find gives npos and
            // substr keeps the whole message.
            EXPECT_STREQ(CardTextMessage(result), c.message.substr(0, c.message.find(':')).c_str());
            EXPECT_EQ(text[0], '\0');
            continue;
        }
        const auto sealed =
            cardentry::SealCardEntry(CardEntryOf(c), TestDeployment(), kEntryCasesToday);
        ASSERT_TRUE(std::holds_alternative<std::string>(sealed));
        // c_str() ends the comparison at the terminator; text itself keeps its full buffer length.
        EXPECT_EQ(text.c_str(), std::get<std::string>(sealed));
    }
}

}  // namespace
}  // namespace veskary::test
