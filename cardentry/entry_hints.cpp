#include "cardentry/entry_hints.h"

#include "cardentry/card_messages.h"
#include "cardentry/card_number_rules.h"
#include "cardentry/card_name.h"
#include "cardtext/card_number.h"

#include <array>
#include <utility>

namespace veskary::cardentry {
namespace {

using cardtext::PrefixRange;

// The lowest and highest numbers of width digits that begin with the given
// digits (with their first width digits, when there are more).
std::pair<int, int> Completions(std::string_view digits, int width) {
    int low = 0;
    int high = 0;
    for (int i = 0; i < width; ++i) {
        const bool typed = static_cast<std::size_t>(i) < digits.size();
        low = low * 10 + (typed ? digits[i] - '0' : 0);
        high = high * 10 + (typed ? digits[i] - '0' : 9);
    }
    return {low, high};
}

template <std::size_t N>
bool AllCompletionsIn(std::string_view digits, const std::array<PrefixRange, N>& ranges) {
    for (const auto& range : ranges) {
        const auto [low, high] = Completions(digits, range.digits);
        if (low >= range.first && high <= range.last) {
            return true;
        }
    }
    return false;
}

template <std::size_t N>
bool SomeCompletionIn(std::string_view digits, const std::array<PrefixRange, N>& ranges) {
    for (const auto& range : ranges) {
        const auto [low, high] = Completions(digits, range.digits);
        if (high >= range.first && low <= range.last) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<int> CertainCardType(std::string_view digits) {
    if (digits.empty() || !cardtext::IsAsciiDigits(digits)) {
        return std::nullopt;
    }
    if (AllCompletionsIn(digits, cardtext::kVisaPrefixes)) {
        return cardtext::kVisa;
    }
    if (AllCompletionsIn(digits, cardtext::kMasterCardPrefixes)) {
        return cardtext::kMasterCard;
    }
    return std::nullopt;
}

const char* NumberBoxHint(std::string_view boxText) {
    return cardtext::IsAsciiDigits(boxText) ? nullptr : messages::kNotNumeric;
}

const char* CardNumberHint(std::string_view cardNumber, int cardType) {
    if (!cardtext::IsAsciiDigits(cardNumber)) {
        return messages::kNotNumeric;
    }
    if (cardNumber.size() >= cardtext::kCardNumberLength) {
        return ValidateCardNumber(cardNumber, cardType);
    }
    if (cardType == cardtext::kMasterCard) {
        return SomeCompletionIn(cardNumber, cardtext::kMasterCardPrefixes) ? nullptr : messages::kNotMasterCard;
    }
    return SomeCompletionIn(cardNumber, cardtext::kVisaPrefixes) ? nullptr : messages::kNotVisa;
}

const char* CscHint(std::string_view csc) {
    return cardtext::IsAsciiDigits(csc) ? nullptr : messages::kCscIncomplete;
}

const char* NameHint(std::string_view utf8Name) {
    return CardNameOf(utf8Name).latin1 ? nullptr : messages::kNameUnsupported;
}

}  // namespace veskary::cardentry
