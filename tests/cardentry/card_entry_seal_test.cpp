#include "cardentry/card_entry_check.h"
#include "cardentry/card_entry_seal.h"
#include "cardtext/card_record.h"
#include "cardtext/card_text_decoder.h"
#include "cardtext/card_text_format.h"
#include "crypto/deployment_settings.h"
#include "crypto/veskary_crypto.h"
#include "support/entry_cases.h"
#include "support/fault_printers.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace veskary::test {
namespace {

using cardentry::CardEntry;
using cardentry::CardEntryFault;
using cardentry::EntryFault;
using cardentry::EntryField;
using cardentry::SealingFault;
using cardtext::CardType;

constexpr cardentry::CalendarDate kToday{2026, 12};

CardEntry ValidEntry() {
    CardEntry entry;
    entry.number = secure::SecureString("5555555555554444");
    entry.month = secure::SecureString("12");
    entry.year = secure::SecureString("2027");
    entry.csc = secure::SecureString("123");
    entry.name = secure::SecureString("PAT SMITH");
    return entry;
}

cardentry::SealedEntry Seal(const CardEntry& entry, cardentry::CalendarDate today = kToday) {
    return cardentry::SealCardEntry(entry, TestDeployment(), today);
}

// The card text, or the fault's text as a failure.
std::string CardTextOrFail(const cardentry::SealedEntry& sealed) {
    if (const auto* text = std::get_if<std::string>(&sealed)) {
        return *text;
    }
    if (const auto* fault = std::get_if<CardEntryFault>(&sealed)) {
        ADD_FAILURE() << cardentry::EntryFaultText(*fault);
    } else {
        ADD_FAILURE() << "sealing failed";
    }
    return {};
}

// The plaintext a hex text carries, with the record put back in order.
std::string RecordAndName(const std::string& hex, std::size_t recordLength) {
    const auto plain = DecryptOrFail(hex, TestKeyHex(), TestIvHex());
    const auto record = cardtext::UnscrambleCardRecord(plain.substr(0, recordLength), recordLength, TestScrambleTable());
    return std::string(record) + plain.substr(recordLength);
}

// Every entry of the table every front end runs, through the check and
// seal itself.
TEST(SealCardEntry, GivesEachSharedEntryItsFaultOrACardText) {
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.what);
        const auto sealed = Seal(CardEntryOf(c), kEntryCasesToday);
        if (!c.fault) {
            EXPECT_FALSE(CardTextOrFail(sealed).empty());
            continue;
        }
        const auto* fault = std::get_if<CardEntryFault>(&sealed);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(fault->kind, *c.fault);
        EXPECT_EQ(fault->field, c.field);
        EXPECT_EQ(cardentry::EntryFaultText(*fault), c.message);
    }
}

TEST(SealCardEntry, EncryptsTheScrambledRecordAndTheName) {
    const std::string hex = CardTextOrFail(Seal(ValidEntry()));
    EXPECT_EQ(hex.size(), 80u);  // 28 record characters and 9 of name, padded to 40 bytes
    EXPECT_EQ(RecordAndName(hex, 28), "0902027123125555555555554444PAT SMITH");
    EXPECT_EQ(CardTextOrFail(Seal(ValidEntry())), hex) << "the DES format gives the same text each time";
}

// Each entry of the known-answer file gives the card text worked out for it
// with openssl, under the settings of the same file as the settings reader
// takes them.
TEST(SealCardEntryKnownAnswers, GivesTheCardTextWorkedOutForEachEntry) {
    const auto load = cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf"));
    ASSERT_TRUE(load.deployment) << WordsOf(load.fault);
    ASSERT_FALSE(DesKnownAnswers().entries.empty());
    for (const auto& known : DesKnownAnswers().entries) {
        SCOPED_TRACE(known.row);
        CardEntry entry;
        entry.type = known.cardType == 1 ? CardType::Visa : CardType::MasterCard;
        entry.number = secure::SecureString(known.number);
        entry.month = secure::SecureString(known.month);
        entry.year = secure::SecureString(known.year);
        entry.csc = secure::SecureString(known.csc);
        entry.name = secure::SecureString(known.name);
        EXPECT_EQ(CardTextOrFail(cardentry::SealCardEntry(entry, load.deployment, kToday)),
                  known.cardText);
    }
}

// Under aes-256-gcm settings the text is of that format and reads back,
// and every seal draws afresh.
TEST(SealCardEntry, SealsUnderTheAuthenticatedFormatWhenTheDeploymentSaysSo) {
    CardEntry entry = ValidEntry();
    entry.type = CardType::Visa;
    entry.number = secure::SecureString("4222222222222");
    entry.name = secure::SecureString("LEE");
    const std::string texts[] = {
        CardTextOrFail(cardentry::SealCardEntry(entry, AesTestDeployment(), kToday)),
        CardTextOrFail(cardentry::SealCardEntry(entry, AesTestDeployment(), kToday)),
    };
    EXPECT_NE(texts[0], texts[1]);
    const cardtext::CardTextDecoder decoder(AesTestDeployment());
    for (const auto& text : texts) {
        // Format byte, nonce, 28 record characters and 3 of name, tag.
        EXPECT_EQ(text.size(), 2u * (1 + 12 + 31 + 16));
        const auto result = decoder.Decode(text);
        ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
        EXPECT_EQ(result.card->number, "4222222222222");
        EXPECT_EQ(result.card->name, "LEE");
    }
}

TEST(CheckCardEntry, AnExpiryInTheCurrentMonthPassesAndOneBeforeItFailsByTheFieldThatDecidesIt) {
    struct Case {
        cardentry::CalendarDate today;
        const char* month;
        const char* year;
        std::optional<EntryField> expiredBy;
    };
    const Case cases[] = {
        {{2026, 12}, "12", "2026", std::nullopt},    {{2026, 12}, "11", "2026", EntryField::Month},
        {{2026, 12}, "01", "2027", std::nullopt},    {{2027, 1}, "12", "2026", EntryField::Year},
        {{2027, 1}, "01", "2027", std::nullopt},     {{2026, 12}, "01", "2026", EntryField::Month},
        {{2026, 12}, "12", "2025", EntryField::Year}, {{2026, 6}, "06", "2036", std::nullopt},
        // Whatever the year box holds that is not a number counts as year 0.
        {{2026, 6}, "06", "", EntryField::Year},      {{2026, 6}, "06", "20x7", EntryField::Year},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.year);
        CardEntry entry = ValidEntry();
        entry.month = secure::SecureString(c.month);
        entry.year = secure::SecureString(c.year);
        const auto checked = cardentry::CheckCardEntry(entry, c.today);
        EXPECT_EQ(checked.entry.has_value(), !c.expiredBy);
        if (c.expiredBy) {
            EXPECT_EQ(checked.fault, (CardEntryFault{EntryFault::Expired, *c.expiredBy, std::nullopt, std::nullopt}));
        }
    }
}

struct FailingEntry {
    const char* what;
    secure::SecureString CardEntry::*field;
    std::string text;
    EntryField at;
    std::string message;
};

void PrintTo(const FailingEntry& c, std::ostream* os) { *os << c.what; }

class CheckCardEntryFailure : public ::testing::TestWithParam<FailingEntry> {};

TEST_P(CheckCardEntryFailure, NamesTheFieldAndTheFault) {
    const auto& c = GetParam();
    CardEntry entry = ValidEntry();
    entry.*c.field = secure::SecureString(c.text);
    const auto checked = cardentry::CheckCardEntry(entry, kToday);
    ASSERT_FALSE(checked.entry);
    EXPECT_EQ(checked.fault.field, c.at);
    EXPECT_EQ(cardentry::EntryFaultText(checked.fault), c.message);
}

std::string Unsupported(const std::string& character) { return "Name contains unsupported characters: " + character; }

INSTANTIATE_TEST_SUITE_P(
    Checks, CheckCardEntryFailure,
    ::testing::Values(
        // No correct front end can send these: the record's widths are the core's own rule.
        FailingEntry{"OneDigitMonth", &CardEntry::month, "1", EntryField::Month, "Expiration date is not valid"},
        FailingEntry{"MonthThirteen", &CardEntry::month, "13", EntryField::Month, "Expiration date is not valid"},
        FailingEntry{"FiveDigitYear", &CardEntry::year, "02030", EntryField::Year, "Expiration date is not valid"},
        FailingEntry{"FourCharacterCsc", &CardEntry::csc, "1234", EntryField::Csc, "CSC code missing or incomplete"},
        FailingEntry{"CscOutsideLatin1", &CardEntry::csc, "\xE2\x82\xAC" "12", EntryField::Csc,
                     "CSC code missing or incomplete"},
        FailingEntry{"CscOfLetters", &CardEntry::csc, "abc", EntryField::Csc, "CSC code missing or incomplete"},
        FailingEntry{"CscWithASpace", &CardEntry::csc, "12 ", EntryField::Csc, "CSC code missing or incomplete"},
        FailingEntry{"LatinOneCsc", &CardEntry::csc, "\xC3\xA9" "12", EntryField::Csc,
                     "CSC code missing or incomplete"},
        FailingEntry{"NameOfSpaces", &CardEntry::name, "   ", EntryField::Name, "Name must be filled in"},
        FailingEntry{"NameOfSpacesAndTabs", &CardEntry::name, " \t ", EntryField::Name, "Name must be filled in"},
        FailingEntry{"NameNotUtf8", &CardEntry::name, "PAT\xFF", EntryField::Name, Unsupported("byte FF, not UTF-8")},
        // A terminal that shows the name would run these.
        FailingEntry{"EscapeInName", &CardEntry::name, "PAT\x1B[2JSMITH", EntryField::Name,
                     Unsupported("U+001B, a control character")},
        FailingEntry{"NoBreakSpaceInName", &CardEntry::name, "PAT\xC2\xA0SMITH", EntryField::Name,
                     Unsupported("U+00A0, a no-break space")},
        // The cipher takes its text up to the first zero byte, so one in the
        // CSC or name would cut the card text short.
        FailingEntry{"ZeroByteInCsc", &CardEntry::csc, std::string("1\0" "3", 3), EntryField::Csc,
                     "CSC code missing or incomplete"},
        FailingEntry{"ZeroByteInName", &CardEntry::name, std::string("PAT\0SMITH", 9), EntryField::Name,
                     Unsupported("U+0000, a control character")},
        FailingEntry{"NameOfOneZeroByte", &CardEntry::name, std::string(1, '\0'), EntryField::Name,
                     Unsupported("U+0000, a control character")}),
    [](const auto& info) { return std::string(info.param.what); });

// A list the front end cannot vouch for is refused, after the number and
// before anything else is read from the expiry.
TEST(CheckCardEntry, AListTheFrontEndDidNotGetFromTheUserIsAFaultOfThatList) {
    using cardentry::ListRefusal;
    CardEntry entry = ValidEntry();
    entry.yearRefusal = ListRefusal::DigitsNotUnderstood;
    EXPECT_EQ(cardentry::CheckCardEntry(entry, kToday).fault,
              (CardEntryFault{EntryFault::ExpiryNotGiven, EntryField::Year, std::nullopt,
                              ListRefusal::DigitsNotUnderstood}));

    entry.monthRefusal = ListRefusal::NotChosen;
    entry.year = secure::SecureString("2025");
    EXPECT_EQ(cardentry::CheckCardEntry(entry, kToday).fault,
              (CardEntryFault{EntryFault::ExpiryNotGiven, EntryField::Month, std::nullopt, ListRefusal::NotChosen}));

    entry.number = secure::SecureString("5555555555554445");
    EXPECT_EQ(cardentry::CheckCardEntry(entry, kToday).fault.kind, EntryFault::CheckDigit);
}

// The record and the name as they travel, for each length the text can
// take.
TEST(SealCardEntry, EncryptsTheRecordAndTheNameOfEachLength) {
    struct Case {
        const char* what;
        CardType type;
        const char* number;
        std::string name;
        std::size_t recordLength;
        std::size_t hexLength;
        std::string recordAndName;
    };
    const Case cases[] = {
        {"a 13-digit Visa with a short name", CardType::Visa, "4222222222222", "LEE", 25, 64,
         "0912027123124222222222222LEE"},
        // The name travels as single bytes, spaces and all.
        {"a Latin-1 name", CardType::MasterCard, "5555555555554444", " JOS\xC3\x89 M\xC3\x9CLLER", 28, 80,
         "0902027123125555555555554444 JOS\xC9 M\xDCLLER"},
        {"the longest name", CardType::MasterCard, "5555555555554444", std::string(2012, 'N'), 28, 4080,
         "0902027123125555555555554444" + std::string(2012, 'N')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardEntry entry = ValidEntry();
        entry.type = c.type;
        entry.number = secure::SecureString(c.number);
        entry.name = secure::SecureString(c.name);
        const std::string hex = CardTextOrFail(Seal(entry));
        EXPECT_EQ(hex.size(), c.hexLength);
        EXPECT_EQ(RecordAndName(hex, c.recordLength), c.recordAndName);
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

// Each result of the cipher but success is a fault that carries it, with no
// card text; so is a front end without settings.
TEST(SealCardEntry, ACipherFailureOrNoDeploymentIsAFaultInsteadOfAnEmptyText) {
    struct Case {
        int result;
        const char* message;
    };
    const Case cases[] = {
        {VESKARY_CRYPTO_NO_KEY, "Encryption key is not configured"},
        {VESKARY_CRYPTO_NO_MEMORY, "Encryption failed"},
        {VESKARY_CRYPTO_INVALID_ARGUMENT, "Encryption failed"},
        {VESKARY_CRYPTO_FAILED, "Encryption failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const cardtext::Deployment failing{TestScrambleTable(), std::make_shared<FailingFormat>(c.result)};
        const auto sealed = cardentry::SealCardEntry(ValidEntry(), failing, kToday);
        const auto* fault = std::get_if<SealingFault>(&sealed);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(*fault, (SealingFault{SealingFault::Kind::CipherFailed, c.result}));
        EXPECT_STREQ(cardentry::SealingFaultMessage(*fault), c.message);
    }
    const auto unset = cardentry::SealCardEntry(ValidEntry(), std::nullopt, kToday);
    EXPECT_EQ(std::get<SealingFault>(unset).kind, SealingFault::Kind::NoDeployment);
    EXPECT_STREQ(cardentry::SealingFaultMessage(std::get<SealingFault>(unset)), "Encryption key is not configured");

    CardEntry nameless = ValidEntry();
    nameless.name = secure::SecureString();
    EXPECT_EQ(std::get<CardEntryFault>(cardentry::SealCardEntry(nameless, std::nullopt, kToday))
                  .kind,
              EntryFault::NameMissing)
        << "the entry is checked before the settings are missed";
}

// A front end reads the settings as it opens and seals at the first Go,
// perhaps hours later: a file replaced in between must not give a card text
// under one version's key with the other's table.
TEST(SealCardEntryWithSettingsReplaced, SealsUnderTheSnapshotItIsGiven) {
    TempDir dir;
    const auto path = WriteTestSettings(dir);
    cardtext::DeploymentSource deployments(
        [&] { return cardtext::DeploymentFromSettings(crypto::ReadDeploymentSettingsFile(path.string())); });
    ASSERT_TRUE(deployments.Current().deployment) << WordsOf(deployments.Current().fault);
    WriteFile(path, "key = 0123456789ABCDEF\niv = 1111111111111111\n"
                    "scramble = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28\n");

    const std::string hex = CardTextOrFail(
        cardentry::SealCardEntry(ValidEntry(), deployments.Current().deployment, kToday));
    EXPECT_EQ(RecordAndName(hex, 28), "0902027123125555555555554444PAT SMITH");
}

}  // namespace
}  // namespace veskary::test
