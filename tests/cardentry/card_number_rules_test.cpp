#include "cardentry/card_messages.h"
#include "cardentry/card_number_rules.h"
#include "cardtext/card_number.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::cardentry {
namespace {

using cardtext::kMasterCard;
using cardtext::kVisa;

struct NumberCase {
    const char* number;
    int cardType;
    const char* message;  // nullptr: the number passes
};

// Public test numbers and their neighbours, with the one message each gets.
const NumberCase kCases[] = {
    {"", kMasterCard, messages::kMasterCardTooShort},
    {"", kVisa, messages::kVisaLength},
    {"5555555555554444", kMasterCard, nullptr},
    {"5105105105105100", kMasterCard, nullptr},
    {"5655555555554444", kMasterCard, messages::kNotMasterCard},
    {"5555555555554445", kMasterCard, messages::kCheckDigit},
    {"5600000000000003", kMasterCard, messages::kNotMasterCard},
    {"2221000000000009", kMasterCard, nullptr},
    {"2223000048400011", kMasterCard, nullptr},
    {"2720999999999996", kMasterCard, nullptr},
    {"2220000000000000", kMasterCard, messages::kNotMasterCard},
    {"2721000000000004", kMasterCard, messages::kNotMasterCard},
    {"222100000000009", kMasterCard, messages::kMasterCardTooShort},
    {"4111111111111111", kVisa, nullptr},
    {"4111111111111111", kMasterCard, messages::kNotMasterCard},
    {"4012888888881881", kVisa, nullptr},
    {"4222222222222", kVisa, nullptr},
    {"4012888888881", kVisa, nullptr},
    {"4222222222222", kMasterCard, messages::kMasterCardTooShort},
    {"4222222222223", kVisa, messages::kCheckDigit},
    {"411111111111111", kVisa, messages::kVisaLength},
    {"411111111111111", kMasterCard, messages::kMasterCardTooShort},
    {"41111111111111111", kVisa, messages::kVisaLength},
    {"5555555555554444", kVisa, messages::kNotVisa},
    {"4111111111111111", 7, nullptr},
    {"4111-1111-1111-1", kVisa, messages::kNotNumeric},
    {"4111-1111", kMasterCard, messages::kNotNumeric},
    {"55555555A5554444", kMasterCard, messages::kNotNumeric},
    {" 555555555554444", kMasterCard, messages::kNotNumeric},
    // Digits of other scripts are not card digits: Arabic-Indic four, fullwidth one.
    {"\xD9\xA4" "111111111111111", kVisa, messages::kNotNumeric},
    {"411111111111111\xEF\xBC\x91", kVisa, messages::kNotNumeric},
};

class CardNumberRules : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CardNumberRules, GiveTheFirstFailingRulesMessage) {
    const auto& c = GetParam();
    std::string message = "untouched";
    const bool passed = ValidateCardNumber(c.number, c.cardType, message);
    if (c.message == nullptr) {
        EXPECT_TRUE(passed);
        EXPECT_EQ(message, "untouched");
    } else {
        EXPECT_FALSE(passed);
        EXPECT_EQ(message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(PublicTestNumbers, CardNumberRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return "Case" + std::to_string(info.index);
                         });

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.number << "\" as type " << c.cardType;
}

}  // namespace
}  // namespace veskary::cardentry
