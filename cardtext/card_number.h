#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace veskary::cardtext {

// The card types an entry can have; each value is the type digit the record
// carries.
enum class CardType { MasterCard = 0, Visa = 1 };

// The record's type digit, and the type a record's digit names.
int CardTypeDigit(CardType type);
std::optional<CardType> CardTypeOfDigit(int digit);

inline constexpr std::size_t kCardNumberLength = 16;
inline constexpr std::size_t kShortVisaNumberLength = 13;

// The first rule a card number breaks, in the order the checks run.
enum class CardNumberFault {
    None,
    NotNumeric,
    MasterCardLength,
    NotMasterCard,
    VisaLength,
    NotVisa,
    CheckDigit,
};

CardNumberFault CheckCardNumber(std::string_view cardNumber, CardType cardType);

// True when every character is an ASCII digit; nothing locale- or
// Unicode-dependent decides what a digit is.
bool IsAsciiDigits(std::string_view text);

// The Luhn check of ISO/IEC 7812-1 over ASCII digits.
bool PassesLuhnCheck(std::string_view digits);

// A range of leading numbers: the first digits of a card number, read as
// one number, from first to last.
struct PrefixRange {
    int first;
    int last;
    int digits;
};

// MasterCard: 51..55, and since 2017 also the 2-series 2221..2720. Visa: 4.
inline constexpr std::array<PrefixRange, 2> kMasterCardPrefixes{{{51, 55, 2}, {2221, 2720, 4}}};
inline constexpr std::array<PrefixRange, 1> kVisaPrefixes{{{4, 4, 1}}};

// Whether the number begins within one of kMasterCardPrefixes; needs four
// digits to tell the 2-series apart.
bool HasMasterCardPrefix(std::string_view digits);

}  // namespace veskary::cardtext
