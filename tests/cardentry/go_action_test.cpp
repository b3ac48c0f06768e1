#include "cardentry/card_messages.h"
#include "cardtext/card_record.h"
#include "cardentry/go_action.h"
#include "support/fake_card_platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::test {
namespace {

using cardentry::CardField;
namespace messages = cardentry::messages;

class GoAction : public ::testing::Test {
protected:
    GoAction() {
        UseTestSettings(m_dir);
        form.SetNumber("5555555555554444")
            .Set(CardField::Month, "12")
            .Set(CardField::Year, "2027")
            .Set(CardField::Csc, "123")
            .Set(CardField::Name, "PAT SMITH");
    }

    // The plaintext a hex text carries, with the record put back in order.
    static std::string RecordAndName(const std::string& hex, std::size_t recordLength) {
        const auto plain = DecryptOrFail(hex, kSettingsKeyHex, kSettingsIvHex);
        return cardtext::UnscrambleCardRecord(plain.substr(0, recordLength), recordLength, kScrambleTable) +
               plain.substr(recordLength);
    }

    void ExpectOnlyError(const std::string& message) {
        EXPECT_FALSE(cardentry::RunGoAction(form));
        EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{{message, messages::kErrorCaption}}));
        EXPECT_TRUE(form.resultLines.empty());
        EXPECT_EQ(form.clipboard, "clipboard before");
    }

    TempDir m_dir;
    FakeCardPlatform form;
};

TEST_F(GoAction, HandsTheEncryptedEntryOverThreeWays) {
    ASSERT_TRUE(cardentry::RunGoAction(form));
    ASSERT_EQ(form.resultLines.size(), 1u);
    const auto hex = form.resultLines[0];
    EXPECT_EQ(hex.size(), 80u);  // 28 record characters and 9 of name, padded to 40 bytes
    EXPECT_EQ(form.clipboard, hex);
    EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{
                                 {"Encrypted string copied to the Clipboard.\n"
                                  "Copy it into the form by selecting the CardData field and pasting it (CTRL-V)\n"
                                  "Alternatively select it in the display box and copy it from there.\n",
                                  "Success"}}));
    EXPECT_EQ(RecordAndName(hex, 28), "0902027123125555555555554444PAT SMITH");
    // The plaintext is exactly the scrambled record and the name, under the
    // deployment key with the default IV.
    EXPECT_EQ(hex, EncryptOrFail(cardtext::ScrambleCardRecord("0902027123125555555555554444", kScrambleTable) +
                                     "PAT SMITH",
                                 kSettingsKeyHex, kSettingsIvHex));
}

TEST_F(GoAction, EncryptsAThirteenDigitVisaWithAShortName) {
    form.cardType = 1;
    form.SetNumber("4222222222222").Set(CardField::Name, "LEE");
    ASSERT_TRUE(cardentry::RunGoAction(form));
    EXPECT_EQ(form.resultLines.at(0).size(), 64u);
    EXPECT_EQ(RecordAndName(form.resultLines.at(0), 25), "0912027123124222222222222LEE");
}

TEST_F(GoAction, TwoPressesAddTwoIdenticalLines) {
    ASSERT_TRUE(cardentry::RunGoAction(form));
    ASSERT_TRUE(cardentry::RunGoAction(form));
    ASSERT_EQ(form.resultLines.size(), 2u);
    EXPECT_EQ(form.resultLines[0], form.resultLines[1]);
}

TEST_F(GoAction, ExpiryInTheCurrentMonthPassesAndLastMonthFails) {
    form.Set(CardField::Year, "2026").Set(CardField::Month, "12");
    EXPECT_TRUE(cardentry::RunGoAction(form));
    form.messages.clear();
    form.today = {2027, 1, 1};
    form.resultLines.clear();
    form.clipboard = "clipboard before";
    ExpectOnlyError(messages::kExpired);
}

struct FailingEntry {
    const char* what;
    CardField field;
    std::string text;
    const char* message;
};

class GoActionFailure : public GoAction, public ::testing::WithParamInterface<FailingEntry> {};

TEST_P(GoActionFailure, ShowsOneErrorAndChangesNothing) {
    const auto& c = GetParam();
    form.Set(c.field, c.text);
    ExpectOnlyError(c.message);
}

void PrintTo(const FailingEntry& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(
    Checks, GoActionFailure,
    ::testing::Values(FailingEntry{"LetterInNumber", CardField::Part3, "55A5", messages::kNotNumeric},
                      FailingEntry{"ShortNumber", CardField::Part4, "444", messages::kMasterCardTooShort},
                      FailingEntry{"LastYear", CardField::Year, "2025", messages::kExpired},
                      FailingEntry{"NoYear", CardField::Year, "", messages::kExpired},
                      FailingEntry{"YearNotANumber", CardField::Year, "20x7", messages::kExpired},
                      FailingEntry{"TwoCharacterCsc", CardField::Csc, "12", messages::kCscIncomplete},
                      FailingEntry{"FourCharacterCsc", CardField::Csc, "1234", messages::kCscIncomplete},
                      FailingEntry{"CscOutsideLatin1", CardField::Csc, "\xE2\x82\xAC" "12", messages::kCscIncomplete},
                      FailingEntry{"LetterInCsc", CardField::Csc, "1a3", messages::kCscIncomplete},
                      FailingEntry{"CscOfLetters", CardField::Csc, "abc", messages::kCscIncomplete},
                      FailingEntry{"CscWithASpace", CardField::Csc, "12 ", messages::kCscIncomplete},
                      FailingEntry{"LatinOneCsc", CardField::Csc, "\xC3\xA9" "12", messages::kCscIncomplete},
                      FailingEntry{"NoName", CardField::Name, "", messages::kNameMissing},
                      FailingEntry{"NameOfSpaces", CardField::Name, "   ", messages::kNameMissing},
                      FailingEntry{"NameOfSpacesAndTabs", CardField::Name, " \t ", messages::kNameMissing},
                      FailingEntry{"NameOutsideLatin1", CardField::Name, "\xC5\x81UKASZ", messages::kNameUnsupported},
                      FailingEntry{"NameNotUtf8", CardField::Name, "PAT\xFF", messages::kNameUnsupported},
                      FailingEntry{"NameTooLong", CardField::Name, std::string(2013, 'N'), messages::kNameTooLong},
                      // The cipher takes its text up to the first zero byte, so
                      // one in the CSC or name would cut the card text short.
                      FailingEntry{"ZeroByteInCsc", CardField::Csc, std::string("1\0" "3", 3), messages::kCscIncomplete},
                      FailingEntry{"ZeroByteInName", CardField::Name, std::string("PAT\0SMITH", 9),
                                   messages::kNameUnsupported},
                      FailingEntry{"NameOfOneZeroByte", CardField::Name, std::string(1, '\0'),
                                   messages::kNameUnsupported}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(GoAction, TheFirstFailingCheckIsTheOneReported) {
    form.Set(CardField::Part1, "4111").Set(CardField::Year, "").Set(CardField::Csc, "").Set(CardField::Name, "");
    ExpectOnlyError(messages::kNotMasterCard);
}

TEST_F(GoAction, Latin1NamesAreAccepted) {
    form.Set(CardField::Name, " JOS\xC3\x89 M\xC3\x9CLLER");
    ASSERT_TRUE(cardentry::RunGoAction(form));
    // The name travels as single bytes, spaces and all.
    EXPECT_EQ(RecordAndName(form.resultLines.at(0), 28), "0902027123125555555555554444 JOS\xC9 M\xDCLLER");
}

TEST_F(GoAction, TheLongestNameStillFitsTheOutput) {
    form.Set(CardField::Name, std::string(2012, 'N'));
    ASSERT_TRUE(cardentry::RunGoAction(form));
    EXPECT_EQ(form.resultLines.at(0).size(), 4080u);
}

TEST_F(GoAction, ACipherFailureIsReportedInsteadOfAnEmptyText) {
    const auto failingCipher = [](const char*, char*, int, const char*, const char*) { return -1; };
    EXPECT_FALSE(cardentry::RunGoAction(form, failingCipher));
    EXPECT_EQ(form.messages,
              (std::vector<FakeCardPlatform::Message>{{messages::kEncryptionFailed, messages::kErrorCaption}}));
    EXPECT_TRUE(form.resultLines.empty());
    EXPECT_EQ(form.clipboard, "clipboard before");
}

TEST(GoActionWithoutSettings, SaysTheKeyIsNotConfiguredAndWhy) {
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, "key = 133457799BBCDFF1\niv = 0011223344556677\nscramble = 1,2,3\n");
    ScopedEnv config("VESKARY_CONFIG", path.c_str());
    FakeCardPlatform form;
    form.SetNumber("4111111111111111")
        .Set(CardField::Month, "01")
        .Set(CardField::Year, "2030")
        .Set(CardField::Csc, "123")
        .Set(CardField::Name, "PAT");
    form.cardType = 1;
    EXPECT_FALSE(cardentry::RunGoAction(form));
    EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{
                                 {"Encryption key is not configured\n" + path +
                                      ":3: 'scramble' must be 28 comma-separated numbers",
                                  "Error"}}));
    EXPECT_TRUE(form.resultLines.empty());
    EXPECT_EQ(form.clipboard, "clipboard before");
}

}  // namespace
}  // namespace veskary::test
