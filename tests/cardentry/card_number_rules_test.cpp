/*
 * Runs ValidateCardNumber over one table of numbers and compares the single fault it returns, or
 * none, with the expected one. A number can break several rules at once, so the table also fixes
 * their order: digits first, then length, then the prefix of the chosen type, and the check digit
 * last. The table feeds one parameterized test, with the row's label as part of the test's name.
 */
#include "cardentry/card_number_rules.h"
#include "cardtext/card_number.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::cardentry {
namespace {

constexpr auto kMasterCard = cardtext::CardType::MasterCard;
constexpr auto kVisa = cardtext::CardType::Visa;

struct NumberCase {
    const char* what;
    const char* number;
    cardtext::CardType cardType;
    std::optional<EntryFault> fault;  // nothing: the number passes
};

// Public test numbers and their neighbours, with the one message each gets.
const NumberCase kCases[] = {
    {"EmptyMasterCard", "", kMasterCard, EntryFault::MasterCardTooShort},
    {"EmptyVisa", "", kVisa, EntryFault::VisaLength},
    {"MasterCard55Series", "5555555555554444", kMasterCard, std::nullopt},
    {"MasterCard51Series", "5105105105105100", kMasterCard, std::nullopt},
    {"Prefix56IsNotMasterCard", "5655555555554444", kMasterCard, EntryFault::NotMasterCard},
    {"MasterCardWrongCheckDigit", "5555555555554445", kMasterCard, EntryFault::CheckDigit},
    {"Prefix56ValidCheckDigitIsNotMasterCard", "5600000000000003", kMasterCard, EntryFault::NotMasterCard},
    {"MasterCardTwoSeriesLowest", "2221000000000009", kMasterCard, std::nullopt},
    {"MasterCardTwoSeries2223", "2223000048400011", kMasterCard, std::nullopt},
    {"MasterCardTwoSeriesHighest", "2720999999999996", kMasterCard, std::nullopt},
    {"BelowTwoSeriesIsNotMasterCard", "2220000000000000", kMasterCard, EntryFault::NotMasterCard},
    {"AboveTwoSeriesIsNotMasterCard", "2721000000000004", kMasterCard, EntryFault::NotMasterCard},
    {"FifteenDigitMasterCard", "222100000000009", kMasterCard, EntryFault::MasterCardTooShort},
    {"SixteenDigitVisa", "4111111111111111", kVisa, std::nullopt},
    {"VisaNumberAsMasterCard", "4111111111111111", kMasterCard, EntryFault::NotMasterCard},
    {"SixteenDigitVisa4012", "4012888888881881", kVisa, std::nullopt},
    {"ThirteenDigitVisa", "4222222222222", kVisa, std::nullopt},
    {"ThirteenDigitVisa4012", "4012888888881", kVisa, std::nullopt},
    {"ThirteenDigitVisaAsMasterCard", "4222222222222", kMasterCard, EntryFault::MasterCardTooShort},
    {"ThirteenDigitVisaWrongCheckDigit", "4222222222223", kVisa, EntryFault::CheckDigit},
    {"FifteenDigitVisa", "411111111111111", kVisa, EntryFault::VisaLength},
    {"FifteenDigitsAsMasterCard", "411111111111111", kMasterCard, EntryFault::MasterCardTooShort},
    {"SeventeenDigitVisa", "41111111111111111", kVisa, EntryFault::VisaLength},
    {"MasterCardNumberAsVisa", "5555555555554444", kVisa, EntryFault::NotVisa},
    {"DashesInTheBoxes", "4111-1111-1111-1", kVisa, EntryFault::NotNumeric},
    {"ShortWithDashes", "4111-1111", kMasterCard, EntryFault::NotNumeric},
    {"LetterAmongDigits", "55555555A5554444", kMasterCard, EntryFault::NotNumeric},
    {"LeadingSpace", " 555555555554444", kMasterCard, EntryFault::NotNumeric},
    // Digits of other scripts are not card digits: Arabic-Indic four, fullwidth one.
    {"ArabicIndicDigit", "\xD9\xA4" "111111111111111", kVisa, EntryFault::NotNumeric},
    {"FullwidthDigit", "411111111111111\xEF\xBC\x91", kVisa, EntryFault::NotNumeric},
};

class CardNumberRules : public ::testing::TestWithParam<NumberCase> {};

// The order shows in rows that break two rules. 4111-1111 is too short as well but gives
// NotNumeric; 4222222222222 as a MasterCard has the wrong length and prefix and gives
// MasterCardTooShort; 5655555555554444 also fails the check digit but gives NotMasterCard.
// 2220000000000000 and 2721000000000004 have a correct check digit, so the prefix alone refuses
// them, just outside 2221 to 2720.
TEST_P(CardNumberRules, GiveTheFirstFailingRulesFault) {
    const auto& c = GetParam();
    // Two empty optionals compare equal, so rows that pass need no branch of their own.
    EXPECT_EQ(ValidateCardNumber(c.number, c.cardType), c.fault);
}

INSTANTIATE_TEST_SUITE_P(PublicTestNumbers, CardNumberRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest needs unique names without spaces or dashes here, which
                             // is why the labels in the table are run together.
                             return std::string(info.param.what);
                         });

// The quotes make a leading space or an empty number visible in a failure.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.number << "\" as type " << cardtext::CardTypeDigit(c.cardType);
}

}  // namespace
}  // namespace veskary::cardentry
