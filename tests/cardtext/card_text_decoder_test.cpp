#include "cardentry/latin1_text.h"
#include "cardtext/card_record.h"
#include "cardtext/card_text_decoder.h"
#include "crypto/deployment_settings.h"
#include "crypto/veskary_crypto.h"
#include "support/fault_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace veskary::test {
namespace {

using cardtext::CardTextDecoder;
using cardtext::ScrambleTable;
using cardtext::DecodeFault;
using cardtext::DecodeFaultText;

// Entries count from 1, so this table leaves a record in its own order. A 13-digit number is then
// directly followed by the name, whose first three characters can pass for digits 14 to 16.
ScrambleTable IdentityTable() {
    ScrambleTable table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<int>(i + 1);
    }
    return table;
}

constexpr auto kMasterCard = cardtext::CardType::MasterCard;
constexpr auto kVisa = cardtext::CardType::Visa;

struct Card {
    const char* what;
    cardtext::CardType type;
    std::string number;
    std::string csc;
    std::string name;
};

// GoogleTest finds this overload by the argument's type and prints the case by its label. Without
// it a struct like this is dumped as raw bytes.
void PrintTo(const Card& c, std::ostream* os) { *os << c.what; }

// The card text the Go action sends for a card expiring in December 2098.
std::string CardText(const Card& card, const ScrambleTable& table = TestScrambleTable()) {
    const auto record = cardtext::ComposeCardRecord(card.type, "2098", card.csc, "12", card.number);
    return EncryptOrFail(cardtext::ScrambleCardRecord(record, table) + card.name, nullptr, nullptr);
}

class CardTextDecoding : public ::testing::Test {};

class CardTextRoundTrip : public CardTextDecoding, public ::testing::WithParamInterface<Card> {};

TEST_P(CardTextRoundTrip, GivesBackEveryField) {
    const auto& card = GetParam();
    const auto result = CardTextDecoder(TestDeployment()).Decode(CardText(card));
    ASSERT_TRUE(result.card) << DecodeFaultText(result.fault);
    EXPECT_EQ(result.fault, DecodeFault::None);
    EXPECT_EQ(result.card->cardType, card.type);
    EXPECT_EQ(result.card->number, card.number);
    EXPECT_EQ(result.card->month, "12");
    EXPECT_EQ(result.card->year, "2098");
    EXPECT_EQ(result.card->csc, card.csc);
    EXPECT_EQ(result.card->name, card.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardTextRoundTrip,
    ::testing::Values(Card{"MasterCard", kMasterCard, "5555555555554444", "123", "PAT SMITH"},
                      Card{"MasterCardTwoSeries", kMasterCard, "2221000000000009", "987", "LEE"},
                      Card{"SixteenDigitVisa", kVisa, "4111111111111111", "000", "A"},
                      Card{"ThirteenDigitVisa", kVisa, "4222222222222", "456", "Q"},
                      Card{"Latin1NameAndCsc", kMasterCard, "5555555555554444", "\xE9" "ab", "JOS\xC9 M\xDCLLER-\xC5STR\xD6M"},
                      Card{"LongestName", kVisa, "4222222222222", "123", std::string(2012 + 3, 'N')}),
    [](const auto& info) { return std::string(info.param.what); });

// The card texts of the known-answer file, worked out with openssl, read
// back as their entries under the settings of the same file.
TEST_F(CardTextDecoding, ReadsEachKnownCardTextAsItsEntry) {
    const auto load = cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf"));
    ASSERT_TRUE(load.deployment) << WordsOf(load.fault);
    const CardTextDecoder decoder(*load.deployment);
    ASSERT_FALSE(DesKnownAnswers().entries.empty());
    for (const auto& known : DesKnownAnswers().entries) {
        SCOPED_TRACE(known.row);
        const auto result = decoder.Decode(known.cardText);
        ASSERT_TRUE(result.card) << DecodeFaultText(result.fault);
        EXPECT_EQ(cardtext::CardTypeDigit(result.card->cardType), known.cardType);
        EXPECT_EQ(result.card->number, known.number);
        EXPECT_EQ(result.card->month, known.month);
        EXPECT_EQ(result.card->year, known.year);
        EXPECT_EQ(result.card->csc, known.csc);
        EXPECT_EQ(cardentry::Latin1ToUtf8(result.card->name), known.name);
    }
}

TEST_F(CardTextDecoding, AcceptsLowerCaseHex) {
    auto text = CardText({"", kMasterCard, "5555555555554444", "123", "PAT"});
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(CardTextDecoder(TestDeployment()).Decode(text).card);
}

// Under the identity table a 13-digit Visa record followed by a name that
// starts with digits also reads as a 16-digit one.
TEST_F(CardTextDecoding, TakesTheOnlyReadingWhoseNumberPassesTheCheckDigitTest) {
    struct Case {
        Card sent;
        const char* number;
        const char* name;
    };
    const Case cases[] = {
        // 4222222222222007 fails the check digit test.
        {{"", kVisa, "4222222222222", "123", "007 SMITH"}, "4222222222222", "007 SMITH"},
        // 4111111111111 does.
        {{"", kVisa, "4111111111111111", "123", "PAT"}, "4111111111111111", "PAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.name);
        const auto result = CardTextDecoder(TestDeployment(IdentityTable())).Decode(CardText(c.sent, IdentityTable()));
        ASSERT_TRUE(result.card) << DecodeFaultText(result.fault);
        EXPECT_EQ(result.card->number, c.number);
        EXPECT_EQ(result.card->name, c.name);
    }
}

TEST_F(CardTextDecoding, DoesNotGuessWhenBothReadingsPassEveryCheck) {
    // 4222222222222006 passes the check digit test as well.
    for (const auto& sent : {Card{"", kVisa, "4222222222222", "123", "006 SMITH"},
                             Card{"", kVisa, "4222222222222006", "123", " SMITH"}}) {
        SCOPED_TRACE(sent.number);
        const auto result = CardTextDecoder(TestDeployment(IdentityTable())).Decode(CardText(sent, IdentityTable()));
        EXPECT_FALSE(result.card);
        EXPECT_EQ(result.fault, DecodeFault::AmbiguousLength);
    }
}

TEST_F(CardTextDecoding, RefusesTextsJoinedOrExtended) {
    // 28 + 9 characters: the zero padding fills the rest of the fifth block.
    const auto text = CardText({"", kMasterCard, "5555555555554444", "123", "PAT SMITH"});
    const auto otherText = CardText({"", kVisa, "4111111111111111", "999", "LEE"});
    for (const auto& joined : {text + text, text + otherText, text + text.substr(0, 16)}) {
        const auto result = CardTextDecoder(TestDeployment()).Decode(joined);
        EXPECT_FALSE(result.card);
        EXPECT_EQ(result.fault, DecodeFault::NotASingleCardText);
    }
}

// 28 + 4 characters fill the fourth block exactly, so the sender adds no
// padding; a fifth block of zeros chained on behind it decrypts to a text
// that still ends one block early.
TEST_F(CardTextDecoding, RefusesOneBlockAddedBehindATextThatFillsItsLastBlock) {
    const auto record = cardtext::ComposeCardRecord(kMasterCard, "2098", "123", "12", "5555555555554444");
    const std::string plain((cardtext::ScrambleCardRecord(record, TestScrambleTable()) + "PATS").view());
    ASSERT_EQ(plain.size(), 32u);
    const auto text = EncryptOrFail(plain, nullptr, nullptr);
    const auto extended = EncryptOrFail(plain + std::string(1, '\0'), nullptr, nullptr);
    ASSERT_EQ(extended.substr(0, text.size()), text);
    ASSERT_EQ(extended.size(), text.size() + 16);

    EXPECT_TRUE(CardTextDecoder(TestDeployment()).Decode(text).card);
    const auto result = CardTextDecoder(TestDeployment()).Decode(extended);
    EXPECT_FALSE(result.card);
    EXPECT_EQ(result.fault, DecodeFault::NotASingleCardText);
}

struct BadText {
    const char* what;
    std::string text;
    DecodeFault fault;
};

void PrintTo(const BadText& c, std::ostream* os) { *os << c.what; }

class MalformedCardText : public CardTextDecoding, public ::testing::WithParamInterface<BadText> {};

TEST_P(MalformedCardText, SaysWhy) {
    const auto result = CardTextDecoder(TestDeployment()).Decode(GetParam().text);
    EXPECT_FALSE(result.card);
    EXPECT_EQ(result.fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedCardText,
    ::testing::Values(BadText{"Empty", "", DecodeFault::NotHexText},
                      BadText{"NotHex", std::string(64, 'G'), DecodeFault::NotHexText},
                      BadText{"InnerSpace", std::string(32, 'A') + " " + std::string(31, 'A'), DecodeFault::NotHexText},
                      BadText{"PartBlock", std::string(60, 'A'), DecodeFault::NotWholeBlocks},
                      BadText{"LongerThanAnyCardText", std::string(4096, 'A'), DecodeFault::TooLong}),
    [](const auto& info) { return std::string(info.param.what); });

struct BadRecord {
    const char* what;
    // The record in order, then the name.
    std::string plaintext;
};

void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.what; }

class CardTextWithoutRecord : public CardTextDecoding, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(CardTextWithoutRecord, IsRejected) {
    const auto& plaintext = GetParam().plaintext;
    const auto text = EncryptOrFail(cardtext::ScrambleCardRecord(plaintext.substr(0, 28), TestScrambleTable()) +
                                        plaintext.substr(std::min<std::size_t>(28, plaintext.size())),
                                    nullptr, nullptr);
    const auto result = CardTextDecoder(TestDeployment()).Decode(text);
    EXPECT_FALSE(result.card);
    EXPECT_EQ(result.fault, DecodeFault::NotACardRecord);
}

// Each row spoils one thing in an otherwise good text. 4111111111111111 passes the check digit
// test, so its row fails because the type digit 0 does not go with a Visa number.
INSTANTIATE_TEST_SUITE_P(
    Records, CardTextWithoutRecord,
    ::testing::Values(BadRecord{"WrongTag", "0802098123125555555555554444PAT"},
                      BadRecord{"UnknownType", "0922098123125555555555554444PAT"},
                      BadRecord{"LetterInYear", "09020X8123125555555555554444PAT"},
                      BadRecord{"MonthThirteen", "0902098123135555555555554444PAT"},
                      BadRecord{"MonthZero", "0902098123005555555555554444PAT"},
                      BadRecord{"CheckDigit", "0902098123125555555555554445PAT"},
                      BadRecord{"VisaNumberAsMasterCard", "0902098123124111111111111111PAT"},
                      BadRecord{"NoName", "0902098123125555555555554444"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CardTextDecoding, RejectsATextUnderAnotherKey) {
    const auto record = cardtext::ScrambleCardRecord("0902098123125555555555554444", TestScrambleTable());
    const auto text = EncryptOrFail(record + "PAT", "0123456789ABCDEF", TestIvHex());
    EXPECT_EQ(CardTextDecoder(TestDeployment()).Decode(text).fault, DecodeFault::NotACardRecord);
}

}  // namespace
}  // namespace veskary::test
