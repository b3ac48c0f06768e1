/*
 * Tests the hints for an entry that may still be unfinished, where a value that can yet become
 * right must not be reported as wrong. CertainCardType names a type once the leading digits settle
 * it, CardNumberHint gives a fault once more typing could not cure it, and three smaller functions
 * judge the text of a single field. The tests walk tables of cases and go on after a mismatch, so
 * one run shows the other wrong rows too.
 */
#include "cardentry/entry_hints.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::cardentry {
namespace {

constexpr auto kMasterCard = cardtext::CardType::MasterCard;
constexpr auto kVisa = cardtext::CardType::Visa;

TEST(CertainCardType, KnownOnceTheDigitsLeaveNoDoubt) {
    struct Case {
        const char* digits;
        std::optional<cardtext::CardType> type;
    };
    // MasterCard numbers begin with 51 to 55 or 2221 to 2720. So 23 and 26 are settled at two
    // digits, while 27 stays open because 2720 is inside and 2721 is not; 222 is open for the same
    // reason at the lower end. A character that is no digit leaves the type open, even after a
    // leading 4.
    const Case cases[] = {
        {"", std::nullopt},        {"4", kVisa},          {"4111111111111111", kVisa},
        {"5", std::nullopt},       {"51", kMasterCard},   {"55", kMasterCard},
        {"50", std::nullopt},      {"56", std::nullopt},  {"2", std::nullopt},
        {"22", std::nullopt},      {"222", std::nullopt}, {"2220", std::nullopt},
        {"2221", kMasterCard},     {"23", kMasterCard},   {"26", kMasterCard},
        {"27", std::nullopt},      {"272", std::nullopt}, {"2720", kMasterCard},
        {"2721", std::nullopt},    {"3", std::nullopt},   {"4a", std::nullopt},
        {"x4", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CertainCardType(c.digits), c.type) << '"' << c.digits << '"';
    }
}

TEST(CardNumberHint, OnlyForANumberThatCanNoLongerPass) {
    struct Case {
        const char* number;
        cardtext::CardType type;
        std::optional<EntryFault> hint;
    };
    // 56 and 273 are refused early because no later digit can bring them back into a MasterCard
    // range. The check digit counts at 16 digits, when the number can no longer grow.
    const Case cases[] = {
        // Still potentially valid: unfinished, or the beginning of the chosen type.
        {"", kMasterCard, std::nullopt},
        {"5", kMasterCard, std::nullopt},
        {"2", kMasterCard, std::nullopt},
        {"27", kMasterCard, std::nullopt},
        {"555555555555", kMasterCard, std::nullopt},
        {"4", kVisa, std::nullopt},
        {"4222222222223", kVisa, std::nullopt},  // fails the check digit, but may grow to 16
        {"5555555555554444", kMasterCard, std::nullopt},
        {"4111111111111111", kVisa, std::nullopt},
        // No longer.
        {"55a5", kMasterCard, EntryFault::NotNumeric},
        {"4", kMasterCard, EntryFault::NotMasterCard},
        {"56", kMasterCard, EntryFault::NotMasterCard},
        {"273", kMasterCard, EntryFault::NotMasterCard},
        {"5", kVisa, EntryFault::NotVisa},
        {"5555555555554445", kMasterCard, EntryFault::CheckDigit},
        {"4111111111111112", kVisa, EntryFault::CheckDigit},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardNumberHint(c.number, c.type), c.hint)
            << '"' << c.number << "\" as type " << cardtext::CardTypeDigit(c.type);
    }
}

TEST(FieldHints, LettersInTheBoxesAndNamesWithoutASingleByteForm) {
    struct Case {
        const char* what;
        // A function pointer, so that one table can drive three hints with the same signature.
        std::optional<EntryFault> (*hint)(std::string_view);
        const char* text;
        std::optional<EntryFault> expected;
    };
    // The accented letter in the accepted name is U+00C9, which Latin-1 holds in one byte; the
    // first letter of the refused one is U+0141, which it does not hold. Byte 1B would fit, but is
    // refused as a control character.
    const Case cases[] = {
        {"number box of digits", NumberBoxHint, "12", std::nullopt},
        {"empty number box", NumberBoxHint, "", std::nullopt},
        {"number box with a space", NumberBoxHint, "1 2", EntryFault::NotNumeric},
        {"unfinished CSC", CscHint, "12", std::nullopt},
        {"CSC with a letter", CscHint, "1a", EntryFault::CscIncomplete},
        {"Latin-1 name", NameHint, "JOS\xC3\x89", std::nullopt},
        {"name with no single-byte form", NameHint, "\xC5\x81UKASZ", EntryFault::NameUnsupported},
        {"name with a control character", NameHint, "PAT\x1BSMITH", EntryFault::NameUnsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hint(c.text), c.expected);
    }
}

}  // namespace
}  // namespace veskary::cardentry
