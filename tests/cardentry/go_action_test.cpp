/*
 * Tests RunGoAction, the whole way from a filled form to an encrypted card text, against
 * FakeCardPlatform, which holds the fields and records messages, result lines, the clipboard and
 * the field an error belongs to. Settings come from a DeploymentSource, which loads them when they
 * are needed and keeps the first good result. A successful press adds one result line, sets the
 * clipboard and shows one message; a failed one shows one error and leaves the other two alone.
 * The GoAction fixture starts from a valid entry, so a test changes just what it is about.
 */
#include "cardentry/card_messages.h"
#include "cardtext/card_record.h"
#include "cardentry/go_action.h"
#include "cardtext/card_text_decoder.h"
#include "crypto/deployment_settings.h"
#include "support/fake_card_platform.h"
#include "support/test_support.h"
#include "support/test_deployment.h"
#include "crypto/veskary_crypto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace veskary::test {
namespace {

using cardentry::CardField;
namespace messages = cardentry::messages;

class GoAction : public ::testing::Test {
protected:
    GoAction() {
        form.SetNumber("5555555555554444")
            .Set(CardField::Month, "12")
            .Set(CardField::Year, "2027")
            .Set(CardField::Csc, "123")
            .Set(CardField::Name, "PAT SMITH");
    }

    // The plaintext a hex text carries, with the record put back in order.
    static std::string RecordAndName(const std::string& hex, std::size_t recordLength) {
        // The record is scrambled but the name is not, so just the first recordLength characters
        // go through the table. The length must fit the entry: 28 for a 16-digit number, 25 for a
        // 13-digit one.
        const auto plain = DecryptOrFail(hex, TestKeyHex(), TestIvHex());
        return std::string(
                   cardtext::UnscrambleCardRecord(plain.substr(0, recordLength), recordLength, TestScrambleTable())) +
               plain.substr(recordLength);
    }

    bool Go() { return cardentry::RunGoAction(form, m_deployments); }

    // Presses Go itself and compares the whole message list, so a test that calls it again must
    // clear form.messages first. Because it expects no result line and an untouched clipboard, it
    // cannot follow a successful press on the same form.
    void ExpectOnlyError(const std::string& message) {
        EXPECT_FALSE(Go());
        EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{{message, messages::kErrorCaption}}));
        EXPECT_TRUE(form.resultLines.empty());
        EXPECT_EQ(form.clipboard, "clipboard before");
    }

    cardtext::DeploymentSource m_deployments = TestDeploymentSource();
    FakeCardPlatform form;
};

TEST_F(GoAction, HandsTheEncryptedEntryOverThreeWays) {
    ASSERT_TRUE(Go());
    ASSERT_EQ(form.resultLines.size(), 1u);
    const auto hex = form.resultLines[0];
    EXPECT_EQ(hex.size(), 80u);  // 28 record characters and 9 of name, padded to 40 bytes
    EXPECT_EQ(form.clipboard, hex);
    EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{
                                 {"Encrypted string copied to the Clipboard.\n"
                                  "Copy it into the form by selecting the CardData field and pasting it (CTRL-V)\n"
                                  "Alternatively select it in the display box and copy it from there.\n",
                                  "Success"}}));
    // The record reads 09, type digit 0, year 2027, CSC 123, month 12 and then the number: 12
    // characters and 16 digits make 28.
    EXPECT_EQ(RecordAndName(hex, 28), "0902027123125555555555554444PAT SMITH");
}

// Each entry of the known-answer file, on the form, gives the card text
// worked out for it with openssl, under the settings of the same file as the
// settings reader takes them.
TEST(GoActionKnownAnswers, GivesTheCardTextWorkedOutForEachEntry) {
    cardtext::DeploymentSource deployments(
        [] { return cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf")); });
    // An empty list would let the test pass with nothing checked.
    ASSERT_FALSE(DesKnownAnswers().entries.empty());
    for (const auto& known : DesKnownAnswers().entries) {
        SCOPED_TRACE(known.row);
        FakeCardPlatform form;
        form.cardType = known.cardType;
        form.SetNumber(known.number)
            .Set(CardField::Month, known.month)
            .Set(CardField::Year, known.year)
            .Set(CardField::Csc, known.csc)
            .Set(CardField::Name, known.name);
        ASSERT_TRUE(cardentry::RunGoAction(form, deployments)) << form.messages.at(0).text;
        EXPECT_EQ(form.resultLines.at(0), known.cardText);
    }
}

// Under aes-256-gcm settings the text is handed over the same three ways and
// reads back, and every press seals afresh.
TEST_F(GoAction, SealsUnderTheAuthenticatedFormatWhenTheDeploymentSaysSo) {
    // This source stands in for the fixture's, so the presses below name it; Go() would seal under
    // m_deployments.
    auto deployments =
        cardtext::DeploymentSource([] { return cardtext::DeploymentLoad{AesTestDeployment(), {}, {}, {}}; });
    form.cardType = 1;
    form.SetNumber("4222222222222").Set(CardField::Name, "LEE");
    ASSERT_TRUE(cardentry::RunGoAction(form, deployments));
    ASSERT_TRUE(cardentry::RunGoAction(form, deployments));
    ASSERT_EQ(form.resultLines.size(), 2u);
    EXPECT_NE(form.resultLines[0], form.resultLines[1]);
    EXPECT_EQ(form.clipboard, form.resultLines[1]);
    EXPECT_EQ(form.messages.size(), 2u);
    EXPECT_EQ(form.messages.at(1).caption, "Success");
    const cardtext::CardTextDecoder decoder(AesTestDeployment());
    for (const auto& text : form.resultLines) {
        // Format byte, nonce, 28 record characters and 3 of name, tag.
        EXPECT_EQ(text.size(), 2u * (1 + 12 + 31 + 16));
        const auto result = decoder.Decode(text);
        // The test must stop here when there is no card, because the next lines dereference it.
        ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
        EXPECT_EQ(result.card->number, "4222222222222");
        EXPECT_EQ(result.card->name, "LEE");
    }
}

// The settings fix both key and IV, so the same entry encrypts to the same text. The second line
// is added even though it repeats the first.
TEST_F(GoAction, TwoPressesAddTwoIdenticalLines) {
    ASSERT_TRUE(Go());
    ASSERT_TRUE(Go());
    ASSERT_EQ(form.resultLines.size(), 2u);
    EXPECT_EQ(form.resultLines[0], form.resultLines[1]);
}

struct ExpiryCase {
    cardentry::CalendarDate today;
    const char* month;
    const char* year;
    bool passes;
    // The field the user is taken back to when it fails.
    CardField decidedBy = CardField::Month;
};

TEST_F(GoAction, AnExpiryInTheCurrentMonthPassesAndOneBeforeItFails) {
    // The year is compared first, and the month counts within the same year. In December 2026,
    // 01/2027 passes though its month is lower; in January 2027, 12/2026 fails though its month is
    // higher, and the error goes to the year. In December 2026, 01/2026 has the right year, so the
    // error goes to the month.
    const ExpiryCase cases[] = {
        {{2026, 12}, "12", "2026", true},
        {{2026, 12}, "11", "2026", false, CardField::Month},
        {{2026, 12}, "01", "2027", true},
        {{2027, 1}, "12", "2026", false, CardField::Year},
        {{2027, 1}, "01", "2027", true},
        {{2026, 12}, "01", "2026", false, CardField::Month},
        {{2026, 12}, "12", "2025", false, CardField::Year},
        {{2026, 6}, "06", "2036", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.year);
        // Works on a copy, so that messages do not carry over and the count of one below holds for
        // each case.
        FakeCardPlatform fresh = form;
        fresh.today = c.today;
        fresh.Set(CardField::Month, c.month).Set(CardField::Year, c.year);
        EXPECT_EQ(cardentry::RunGoAction(fresh, m_deployments), c.passes);
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].text == messages::kExpired, !c.passes);
        if (!c.passes) {
            EXPECT_EQ(fresh.errorField, c.decidedBy);
        }
    }
}

TEST_F(GoAction, EveryCardTypeButMasterCardIsSentAsVisa) {
    // The number must change with the type, since the Visa rules are applied to it too. The record
    // then carries type digit 1.
    form.cardType = -1;
    form.SetNumber("4111111111111111");
    ASSERT_TRUE(Go());
    EXPECT_EQ(RecordAndName(form.resultLines.at(0), 28), "0912027123124111111111111111PAT SMITH");
}

struct FailingEntry {
    const char* what;
    CardField field;
    // A std::string and not a pointer, because some cases hold a zero byte, and a pointer would
    // lose what follows it.
    std::string text;
    std::string message;
};

// The message for a name whose first unsupported character is character.
std::string Unsupported(const std::string& character) {
    return std::string(messages::kNameUnsupported) + ": " + character;
}

// GoAction already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GoActionFailure : public GoAction, public ::testing::WithParamInterface<FailingEntry> {};

// Where the user is taken back to: the number starts in its first box; any
// other field that fails is the one that decided it.
CardField FieldTakenBackTo(CardField changed) {
    switch (changed) {
    case CardField::Part2:
    case CardField::Part3:
    case CardField::Part4:
        return CardField::Part1;
    default:
        return changed;
    }
}

TEST_P(GoActionFailure, ShowsOneErrorAndChangesNothing) {
    const auto& c = GetParam();
    form.Set(c.field, c.text);
    ExpectOnlyError(c.message);
    EXPECT_EQ(form.errorField, FieldTakenBackTo(c.field));
}

// Prints the label and not the text, which in some cases holds control characters or bytes that
// are not UTF-8.
void PrintTo(const FailingEntry& c, std::ostream* os) { *os << c.what; }

// Some literals are cut in two because an escape swallows the digits after it: \xAC12 would be one
// hex escape and \03 one octal character. The explicit lengths carry std::string past a zero byte.
// The year 02030 has the value 2030, which is not past, so its width is what refuses it. With a
// 28-character record, 2013 characters of name make 2041, one more than the longest text that
// passes. A name of one zero byte is unsupported, not missing.
INSTANTIATE_TEST_SUITE_P(
    Checks, GoActionFailure,
    ::testing::Values(FailingEntry{"LetterInNumber", CardField::Part3, "55A5", messages::kNotNumeric},
                      FailingEntry{"ShortNumber", CardField::Part4, "444", messages::kMasterCardTooShort},
                      FailingEntry{"LastYear", CardField::Year, "2025", messages::kExpired},
                      FailingEntry{"NoYear", CardField::Year, "", messages::kExpired},
                      FailingEntry{"YearNotANumber", CardField::Year, "20x7", messages::kExpired},
                      // No correct front end can send these: the record's widths are the core's own rule.
                      FailingEntry{"OneDigitMonth", CardField::Month, "1", messages::kExpiryNotValid},
                      FailingEntry{"MonthThirteen", CardField::Month, "13", messages::kExpiryNotValid},
                      FailingEntry{"FiveDigitYear", CardField::Year, "02030", messages::kExpiryNotValid},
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
                      FailingEntry{"NameOutsideLatin1", CardField::Name, "\xC5\x81UKASZ", Unsupported("U+0141")},
                      FailingEntry{"NameNotUtf8", CardField::Name, "PAT\xFF", Unsupported("byte FF, not UTF-8")},
                      // A terminal that shows the name would run these.
                      FailingEntry{"EscapeInName", CardField::Name, "PAT\x1B[2JSMITH",
                                   Unsupported("U+001B, a control character")},
                      FailingEntry{"NoBreakSpaceInName", CardField::Name, "PAT\xC2\xA0SMITH",
                                   Unsupported("U+00A0, a no-break space")},
                      FailingEntry{"NameTooLong", CardField::Name, std::string(2013, 'N'), messages::kNameTooLong},
                      // The cipher takes its text up to the first zero byte, so
                      // one in the CSC or name would cut the card text short.
                      FailingEntry{"ZeroByteInCsc", CardField::Csc, std::string("1\0" "3", 3), messages::kCscIncomplete},
                      FailingEntry{"ZeroByteInName", CardField::Name, std::string("PAT\0SMITH", 9),
                                   Unsupported("U+0000, a control character")},
                      FailingEntry{"NameOfOneZeroByte", CardField::Name, std::string(1, '\0'),
                                   Unsupported("U+0000, a control character")}),
    [](const auto& info) { return std::string(info.param.what); });

// A list the front end cannot vouch for is refused with its own message,
// after the number and before anything else is read from the expiry.
TEST_F(GoAction, AListTheFrontEndRefusesStopsGoWithItsMessage) {
    form.refusals[CardField::Year] = "year not understood";
    ExpectOnlyError("year not understood");
    EXPECT_EQ(form.errorField, CardField::Year);

    form.messages.clear();
    // Both lists are now refused and the year would also be expired, yet the month's refusal is
    // the one shown: it comes before the year's, and both come before the date is compared with
    // today.
    form.refusals[CardField::Month] = "month not understood";
    form.Set(CardField::Year, "2025");
    ExpectOnlyError("month not understood");
    EXPECT_EQ(form.errorField, CardField::Month);

    form.messages.clear();
    // 5555555555554445 fails its check digit, which is reported ahead of the two refusals still
    // set.
    form.Set(CardField::Part4, "4445");
    ExpectOnlyError(messages::kCheckDigit);
}

TEST_F(GoAction, TheFirstFailingCheckIsTheOneReported) {
    // 4111555555554444 has the wrong prefix for a MasterCard. The year, CSC and name are wrong as
    // well, but go unreported because the number is judged first.
    form.Set(CardField::Part1, "4111").Set(CardField::Year, "").Set(CardField::Csc, "").Set(CardField::Name, "");
    ExpectOnlyError(messages::kNotMasterCard);
}

// The record and the name as they travel, for each length the text can
// take.
TEST_F(GoAction, EncryptsTheRecordAndTheNameOfEachEntry) {
    struct Case {
        const char* what;
        int cardType;
        const char* number;
        std::string name;
        // Twelve characters of other data plus the number: 25 for 13 digits, 28 for 16.
        std::size_t recordLength;
        // Two hex digits a byte, after padding to blocks of eight: 25 + 3 is 28, padded to 32,
        // which gives 64. A text that already fills its blocks gets no extra one: 28 + 12 is 40,
        // which gives 80.
        std::size_t hexLength;
        std::string recordAndName;
    };
    // On the form the Latin-1 name is UTF-8 with two accented letters of two bytes each, so its 14
    // bytes travel as 12.
    const Case cases[] = {
        {"a 13-digit Visa with a short name", 1, "4222222222222", "LEE", 25, 64, "0912027123124222222222222LEE"},
        // The name travels as single bytes, spaces and all.
        {"a Latin-1 name", 0, "5555555555554444", " JOS\xC3\x89 M\xC3\x9CLLER", 28, 80,
         "0902027123125555555555554444 JOS\xC9 M\xDCLLER"},
        {"the longest name", 0, "5555555555554444", std::string(2012, 'N'), 28, 4080,
         "0902027123125555555555554444" + std::string(2012, 'N')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.cardType = c.cardType;
        form.SetNumber(c.number).Set(CardField::Name, c.name);
        // The form is shared by the cases, so the line of the previous one must go before the
        // count below.
        form.resultLines.clear();
        ASSERT_TRUE(Go());
        ASSERT_EQ(form.resultLines.size(), 1u);
        EXPECT_EQ(form.resultLines[0].size(), c.hexLength);
        EXPECT_EQ(RecordAndName(form.resultLines[0], c.recordLength), c.recordAndName);
    }
}

// A format whose sealing fails with one result, and writes a text all the
// same, which must not be handed over.
class FailingFormat final : public cardtext::CardTextFormat {
public:
    explicit FailingFormat(int result) : m_result(result) {}
    const char* Name() const override { return "failing"; }
    std::string KeyCheckValue() const override { return {}; }
    bool HasWeakKey() const override { return false; }
    bool HidesNumberLength() const override { return false; }
    const crypto::DesCbcKey* KeyFilesDeploymentKey() const override { return nullptr; }
    int Seal(std::string_view, std::string_view, const cardtext::ScrambleTable&, std::string& text) const override {
        text = "00";
        return m_result;
    }
    std::unique_ptr<cardtext::CardTextReader> Reader(const cardtext::ScrambleTable&) const override { return {}; }

private:
    int m_result;
};

// Each result of the cipher but success is an error the clerk can act on,
// with nothing handed over.
TEST_F(GoAction, ACipherFailureIsReportedInsteadOfAnEmptyText) {
    struct Case {
        const char* what;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"no key", VESKARY_CRYPTO_NO_KEY, "Encryption key is not configured"},
        {"no memory", VESKARY_CRYPTO_NO_MEMORY, "Encryption failed"},
        {"invalid argument", VESKARY_CRYPTO_INVALID_ARGUMENT, "Encryption failed"},
        {"failed", VESKARY_CRYPTO_FAILED, "Encryption failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.messages.clear();
        // A new source for each case, because a source keeps settings that have loaded and would
        // go on using the first case's format.
        cardtext::DeploymentSource failing([&] {
            return cardtext::DeploymentLoad{
                cardtext::Deployment{TestScrambleTable(), std::make_shared<FailingFormat>(c.result)}, {}, {}, {}};
        });
        EXPECT_FALSE(cardentry::RunGoAction(form, failing));
        EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{{c.message, "Error"}}));
        EXPECT_FALSE(form.errorField) << "a cipher failure is in no field";
        EXPECT_TRUE(form.resultLines.empty());
        EXPECT_EQ(form.clipboard, "clipboard before");
    }
}

TEST(GoActionWithoutSettings, SaysTheKeyIsNotConfiguredAndWhyAndTriesAgainAtTheNextPress) {
    TempDir dir;
    // The file is not created: the settings are parsed from memory, and the path is the name that
    // the error message quotes.
    const auto path = (dir / "veskary.conf").string();
    const auto badTable = TestKeyAndIvLines() + "scramble = 1,2,3\n";
    std::string fileText = badTable;
    int loads = 0;
    // The lambda reads fileText by reference, so the next load sees a later change to it.
    cardtext::DeploymentSource deployments([&] {
        ++loads;
        return cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(fileText, path));
    });
    FakeCardPlatform form;
    form.SetNumber("4111111111111111")
        .Set(CardField::Month, "01")
        .Set(CardField::Year, "2030")
        .Set(CardField::Csc, "123")
        .Set(CardField::Name, "PAT");
    form.cardType = 1;
    EXPECT_FALSE(cardentry::RunGoAction(form, deployments));
    EXPECT_EQ(form.messages, (std::vector<FakeCardPlatform::Message>{
                                 {"Encryption key is not configured\n" + path +
                                      ":3: 'scramble' must be 28 comma-separated numbers",
                                  "Error"}}));
    EXPECT_TRUE(form.resultLines.empty());
    EXPECT_EQ(form.clipboard, "clipboard before");

    fileText = TestSettingsText();
    // A failed load is not kept, so this press loads again and finds the good text.
    EXPECT_TRUE(cardentry::RunGoAction(form, deployments));
    // Once valid, the settings stay for the run.
    fileText = badTable;
    // The text is bad again, but this press does not load it: the two presses before it account
    // for both loads counted below.
    EXPECT_TRUE(cardentry::RunGoAction(form, deployments));
    EXPECT_EQ(loads, 2);
}

// The window reads the settings as it opens and encrypts at the first Go,
// perhaps hours later: a file replaced in between must not give a card text
// under one version's key with the other's table.
TEST(GoActionWithSettingsReplaced, EncryptsUnderOneVersionOfTheSettingsWhole) {
    TempDir dir;
    const auto path = WriteTestSettings(dir);
    cardtext::DeploymentSource deployments(
        [&] { return cardtext::DeploymentFromSettings(crypto::ReadDeploymentSettingsFile(path.string())); });
    // The first load happens here and is kept, so the file is replaced after it and before the
    // press.
    ASSERT_TRUE(deployments.Current().deployment) << deployments.Current().reason;
    // Replaces key, IV and table together, so a press that read the file again would encrypt under
    // these.
    WriteFile(path, "key = 0123456789ABCDEF\niv = 1111111111111111\n"
                    "scramble = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28\n");

    FakeCardPlatform form;
    form.SetNumber("5555555555554444")
        .Set(CardField::Month, "12")
        .Set(CardField::Year, "2027")
        .Set(CardField::Csc, "123")
        .Set(CardField::Name, "PAT SMITH");
    ASSERT_TRUE(cardentry::RunGoAction(form, deployments));
    // Both steps use the first version's values. A different key would spoil the decryption and a
    // different table the order of the record, so the expected text shows that both came from the
    // same version.
    const auto plain = DecryptOrFail(form.resultLines.at(0), TestKeyHex(), TestIvHex());
    EXPECT_EQ(cardtext::UnscrambleCardRecord(plain.substr(0, 28), 28, TestScrambleTable()) + plain.substr(28),
              "0902027123125555555555554444PAT SMITH");
}

}  // namespace
}  // namespace veskary::test
