/*
 * Checks a card number against the rules of its card type and converts between card types and
 * record digits. CheckCardNumber runs digits, length, prefix and Luhn in that order and reports
 * the first that fails. The helpers do arithmetic on characters without checking them, so
 * IsAsciiDigits has to come first.
 */
#include "cardtext/card_number.h"

namespace veskary::cardtext {
namespace {

int LeadingNumber(std::string_view digits, std::size_t count) {
    if (digits.size() < count) {
        // -1 lies below each prefix range, so a number too short for a range simply does not match
        // it.
        return -1;
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

template <std::size_t Count>
bool StartsInRanges(std::string_view digits, const std::array<PrefixRange, Count>& ranges) {
    for (const auto& range : ranges) {
        const int leading = LeadingNumber(digits, static_cast<std::size_t>(range.digits));
        if (leading >= range.first && leading <= range.last) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CardTypeDigit(CardType type) { return static_cast<int>(type); }

std::optional<CardType> CardTypeOfDigit(int digit) {
    for (const CardType type : {CardType::MasterCard, CardType::Visa}) {
        if (CardTypeDigit(type) == digit) {
            return type;
        }
    }
    return std::nullopt;
}

bool HasMasterCardPrefix(std::string_view digits) { return StartsInRanges(digits, kMasterCardPrefixes); }

bool IsAsciiDigits(std::string_view text) {
    // Empty text passes; in CheckCardNumber the length checks then turn it down.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool PassesLuhnCheck(std::string_view digits) {
    int sum = 0;
    bool doubled = false;
    // Doubling starts at the second digit from the right, so the walk runs backwards and works for
    // 13 and 16 digits alike. For "18", 8 + 2 = 10 passes.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int value = *it - '0';
        if (doubled) {
            value *= 2;
            if (value > 9) {
                // Taking off 9 equals adding the two digits: 7 doubles to 14, and 14 - 9 = 1 + 4 =
                // 5.
                value -= 9;
            }
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

CardNumberFault CheckCardNumber(std::string_view cardNumber, CardType cardType) {
    if (!IsAsciiDigits(cardNumber)) {
        return CardNumberFault::NotNumeric;
    }
    if (cardType == CardType::MasterCard) {
        if (cardNumber.size() != kCardNumberLength) {
            return CardNumberFault::MasterCardLength;
        }
        if (!HasMasterCardPrefix(cardNumber)) {
            return CardNumberFault::NotMasterCard;
        }
    } else {
        if (cardNumber.size() != kCardNumberLength && cardNumber.size() != kShortVisaNumberLength) {
            return CardNumberFault::VisaLength;
        }
        if (!StartsInRanges(cardNumber, kVisaPrefixes)) {
            return CardNumberFault::NotVisa;
        }
    }
    if (!PassesLuhnCheck(cardNumber)) {
        return CardNumberFault::CheckDigit;
    }
    return CardNumberFault::None;
}

}  // namespace veskary::cardtext
