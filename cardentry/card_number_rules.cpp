#include "cardentry/card_number_rules.h"

#include "cardentry/card_messages.h"

namespace veskary::cardentry {
namespace {

int LeadingNumber(std::string_view digits, std::size_t count) {
    if (digits.size() < count) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

// 51..55, and since 2017 also the 2-series 2221..2720.
bool HasMasterCardPrefix(std::string_view digits) {
    const int two = LeadingNumber(digits, 2);
    const int four = LeadingNumber(digits, 4);
    return (two >= 51 && two <= 55) || (four >= 2221 && four <= 2720);
}

bool Fail(std::string& message, const char* text) {
    message = text;
    return false;
}

}  // namespace

bool IsAsciiDigits(std::string_view text) {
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
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int value = *it - '0';
        if (doubled) {
            value *= 2;
            if (value > 9) {
                value -= 9;
            }
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool ValidateCardNumber(std::string_view cardNumber, int cardType, std::string& message) {
    if (!IsAsciiDigits(cardNumber)) {
        return Fail(message, messages::kNotNumeric);
    }
    if (cardType == kMasterCard) {
        if (cardNumber.size() != 16) {
            return Fail(message, messages::kMasterCardTooShort);
        }
        if (!HasMasterCardPrefix(cardNumber)) {
            return Fail(message, messages::kNotMasterCard);
        }
    } else {
        if (cardNumber.size() != 16 && cardNumber.size() != 13) {
            return Fail(message, messages::kVisaLength);
        }
        if (LeadingNumber(cardNumber, 1) != 4) {
            return Fail(message, messages::kNotVisa);
        }
    }
    if (!PassesLuhnCheck(cardNumber)) {
        return Fail(message, messages::kCheckDigit);
    }
    return true;
}

}  // namespace veskary::cardentry
