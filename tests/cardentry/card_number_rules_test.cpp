/*
 * Runs a table of card numbers through ValidateCardNumber and compares the message that comes
 * back, where null means the number passed. Each row becomes a test of its own through one
 * parameterised body. The rows fix the order of the rules as well as their results: characters
 * first, then length, then the leading digits of the card type, and the check digit last. So
 * 4111-1111 as a MasterCard is reported as not numeric although it is also too short.
 */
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
    // Becomes the test's name, so it may hold letters, digits and underscores only and must be
    // unique in the table.
    const char* what;
    const char* number;
    // A value other than the two known types is checked as Visa, as the row with type 7 shows.
    int cardType;
    const char* message;  // nullptr: the number passes
};

// Public test numbers and their neighbours, with the one message each gets.
const NumberCase kCases[] = {
    {"EmptyMasterCard", "", kMasterCard, messages::kMasterCardTooShort},
    {"EmptyVisa", "", kVisa, messages::kVisaLength},
    {"MasterCard55Series", "5555555555554444", kMasterCard, nullptr},
    {"MasterCard51Series", "5105105105105100", kMasterCard, nullptr},
    {"Prefix56IsNotMasterCard", "5655555555554444", kMasterCard, messages::kNotMasterCard},
    {"MasterCardWrongCheckDigit", "5555555555554445", kMasterCard, messages::kCheckDigit},
    {"Prefix56ValidCheckDigitIsNotMasterCard", "5600000000000003", kMasterCard, messages::kNotMasterCard},
    {"MasterCardTwoSeriesLowest", "2221000000000009", kMasterCard, nullptr},
    {"MasterCardTwoSeries2223", "2223000048400011", kMasterCard, nullptr},
    {"MasterCardTwoSeriesHighest", "2720999999999996", kMasterCard, nullptr},
    {"BelowTwoSeriesIsNotMasterCard", "2220000000000000", kMasterCard, messages::kNotMasterCard},
    {"AboveTwoSeriesIsNotMasterCard", "2721000000000004", kMasterCard, messages::kNotMasterCard},
    {"FifteenDigitMasterCard", "222100000000009", kMasterCard, messages::kMasterCardTooShort},
    {"SixteenDigitVisa", "4111111111111111", kVisa, nullptr},
    {"VisaNumberAsMasterCard", "4111111111111111", kMasterCard, messages::kNotMasterCard},
    {"SixteenDigitVisa4012", "4012888888881881", kVisa, nullptr},
    {"ThirteenDigitVisa", "4222222222222", kVisa, nullptr},
    {"ThirteenDigitVisa4012", "4012888888881", kVisa, nullptr},
    {"ThirteenDigitVisaAsMasterCard", "4222222222222", kMasterCard, messages::kMasterCardTooShort},
    {"ThirteenDigitVisaWrongCheckDigit", "4222222222223", kVisa, messages::kCheckDigit},
    {"FifteenDigitVisa", "411111111111111", kVisa, messages::kVisaLength},
    {"FifteenDigitsAsMasterCard", "411111111111111", kMasterCard, messages::kMasterCardTooShort},
    {"SeventeenDigitVisa", "41111111111111111", kVisa, messages::kVisaLength},
    {"MasterCardNumberAsVisa", "5555555555554444", kVisa, messages::kNotVisa},
    {"UnknownCardTypeIsCheckedAsVisa", "4111111111111111", 7, nullptr},
    {"DashesInTheBoxes", "4111-1111-1111-1", kVisa, messages::kNotNumeric},
    {"ShortWithDashes", "4111-1111", kMasterCard, messages::kNotNumeric},
    {"LetterAmongDigits", "55555555A5554444", kMasterCard, messages::kNotNumeric},
    {"LeadingSpace", " 555555555554444", kMasterCard, messages::kNotNumeric},
    // Digits of other scripts are not card digits: Arabic-Indic four, fullwidth one.
    {"ArabicIndicDigit", "\xD9\xA4" "111111111111111", kVisa, messages::kNotNumeric},
    {"FullwidthDigit", "411111111111111\xEF\xBC\x91", kVisa, messages::kNotNumeric},
};

class CardNumberRules : public ::testing::TestWithParam<NumberCase> {};

// The rows with a wrong check digit rest on the Luhn sum, which must be a multiple of ten:
// 5555555555554444 adds up to 60 and passes, while a last digit of 5 makes it 61.
TEST_P(CardNumberRules, GiveTheFirstFailingRulesMessage) {
    const auto& c = GetParam();
    const char* const message = ValidateCardNumber(c.number, c.cardType);
    if (c.message == nullptr) {
        EXPECT_EQ(message, nullptr);
    } else {
        ASSERT_NE(message, nullptr);
        // Compares the characters, so the result does not hang on both sides being the same
        // pointer.
        EXPECT_STREQ(message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(PublicTestNumbers, CardNumberRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return std::string(info.param.what);
                         });

// GoogleTest finds this through the namespace of NumberCase, so it has to stay in that namespace;
// failures then show the number and type instead of raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.number << "\" as type " << c.cardType;
}

}  // namespace
}  // namespace veskary::cardentry
