#include "cardentry/card_messages.h"
#include "cardentry/entry_hints.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::cardentry {
namespace {

constexpr int kMasterCard = 0;
constexpr int kVisa = 1;

TEST(CertainCardType, KnownOnceTheDigitsLeaveNoDoubt) {
    struct Case {
        const char* digits;
        std::optional<int> type;
    };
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
        int type;
        const char* hint;
    };
    const Case cases[] = {
        // Still potentially valid: unfinished, or the beginning of the chosen type.
        {"", kMasterCard, nullptr},
        {"5", kMasterCard, nullptr},
        {"2", kMasterCard, nullptr},
        {"27", kMasterCard, nullptr},
        {"555555555555", kMasterCard, nullptr},
        {"4", kVisa, nullptr},
        {"4222222222223", kVisa, nullptr},  // fails the check digit, but may grow to 16
        {"5555555555554444", kMasterCard, nullptr},
        {"4111111111111111", kVisa, nullptr},
        // No longer.
        {"55a5", kMasterCard, messages::kNotNumeric},
        {"4", kMasterCard, messages::kNotMasterCard},
        {"56", kMasterCard, messages::kNotMasterCard},
        {"273", kMasterCard, messages::kNotMasterCard},
        {"5", kVisa, messages::kNotVisa},
        {"5555555555554445", kMasterCard, messages::kCheckDigit},
        {"4111111111111112", kVisa, messages::kCheckDigit},
    };
    for (const auto& c : cases) {
        const char* hint = CardNumberHint(c.number, c.type);
        EXPECT_EQ(hint == nullptr ? std::string("none") : std::string(hint),
                  c.hint == nullptr ? std::string("none") : std::string(c.hint))
            << '"' << c.number << "\" as type " << c.type;
    }
}

TEST(FieldHints, LettersInTheBoxesAndNamesWithoutASingleByteForm) {
    struct Case {
        const char* what;
        const char* (*hint)(std::string_view);
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"number box of digits", NumberBoxHint, "12", nullptr},
        {"empty number box", NumberBoxHint, "", nullptr},
        {"number box with a space", NumberBoxHint, "1 2", messages::kNotNumeric},
        {"unfinished CSC", CscHint, "12", nullptr},
        {"CSC with a letter", CscHint, "1a", messages::kCscIncomplete},
        {"Latin-1 name", NameHint, "JOS\xC3\x89", nullptr},
        {"name with no single-byte form", NameHint, "\xC5\x81UKASZ", messages::kNameUnsupported},
        {"name with a control character", NameHint, "PAT\x1BSMITH", messages::kNameUnsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* hint = c.hint(c.text);
        EXPECT_EQ(hint == nullptr ? std::string("none") : std::string(hint),
                  c.expected == nullptr ? std::string("none") : std::string(c.expected));
    }
}

}  // namespace
}  // namespace veskary::cardentry
