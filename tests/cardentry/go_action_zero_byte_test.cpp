#include "cardentry/card_messages.h"
#include "cardentry/go_action.h"
#include "support/fake_card_platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::test {
namespace {

using cardentry::CardField;
namespace messages = cardentry::messages;

// The cipher takes its text up to the first zero byte, so a zero byte in the
// CSC or the name would leave the rest of the entry out of a card text that
// is still reported as a success.
TEST(GoActionZeroByte, ACscOrNameHoldingAZeroByteIsRefusedAndNothingIsEncrypted) {
    TempDir dir;
    UseTestSettings(dir);
    struct Case {
        const char* what;
        std::string csc;
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"CSC", std::string("1\0" "3", 3), "PAT SMITH", messages::kCscIncomplete},
        {"name", "123", std::string("PAT\0SMITH", 9), messages::kNameUnsupported},
        {"name of one zero byte", "123", std::string(1, '\0'), messages::kNameUnsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCardPlatform form;
        form.SetNumber("5555555555554444")
            .Set(CardField::Month, "12")
            .Set(CardField::Year, "2027")
            .Set(CardField::Csc, c.csc)
            .Set(CardField::Name, c.name);
        EXPECT_FALSE(cardentry::RunGoAction(form));
        EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{{c.message, messages::kErrorCaption}}));
        EXPECT_TRUE(form.resultLines.empty());
        EXPECT_EQ(form.clipboard, "clipboard before");
    }
}

}  // namespace
}  // namespace veskary::test
