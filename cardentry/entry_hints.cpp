/*
 * Judges unfinished input by what it could still become. Typed digits are stretched to the lowest
 * and highest prefix of a range's width, and comparing that span with the range tells whether all
 * or only some completions fall inside it. CertainCardType needs all of them, while CardNumberHint
 * is content with some. No state is kept between calls, so each hint depends only on the arguments
 * passed.
 */
#include "cardentry/entry_hints.h"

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
    // Missing digits are filled with 0 for low and 9 for high: "5" at width 2 gives 50 and 59,
    // "222" at width 4 gives 2220 and 2229.
    int low = 0;
    int high = 0;
    for (int i = 0; i < width; ++i) {
        const bool typed = static_cast<std::size_t>(i) < digits.size();
        low = low * 10 + (typed ? digits[i] - '0' : 0);
        high = high * 10 + (typed ? digits[i] - '0' : 9);
    }
    return {low, high};
}

// The whole span must lie within one single range: "5" spans 50 to 59 and is not inside 51 to 55,
// while "53" spans only 53 and is.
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

// An overlap is enough here: "222" spans 2220 to 2229, which meets 2221 to 2720, so such a number
// may still pass. With no digits the span covers every prefix of that width.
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

std::optional<EntryFault> HintUnless(bool mayStillPass, EntryFault fault) {
    return mayStillPass ? std::nullopt : std::optional(fault);
}

}  // namespace

std::optional<cardtext::CardType> CertainCardType(std::string_view digits) {
    // Completions subtracts '0' from each character unchecked, so anything but digits has to be
    // turned away before it.
    if (digits.empty() || !cardtext::IsAsciiDigits(digits)) {
        return std::nullopt;
    }
    if (AllCompletionsIn(digits, cardtext::kVisaPrefixes)) {
        return cardtext::CardType::Visa;
    }
    if (AllCompletionsIn(digits, cardtext::kMasterCardPrefixes)) {
        return cardtext::CardType::MasterCard;
    }
    return std::nullopt;
}

std::optional<EntryFault> NumberBoxHint(std::string_view boxText) {
    return HintUnless(cardtext::IsAsciiDigits(boxText), EntryFault::NotNumeric);
}

std::optional<EntryFault> CardNumberHint(std::string_view cardNumber, cardtext::CardType cardType) {
    if (!cardtext::IsAsciiDigits(cardNumber)) {
        return EntryFault::NotNumeric;
    }
    // At full length further digits cannot mend the number, so all the rules apply. A shorter one,
    // even of 13 digits, is judged by its prefix alone, since it may still be growing.
    if (cardNumber.size() >= cardtext::kCardNumberLength) {
        return ValidateCardNumber(cardNumber, cardType);
    }
    if (cardType == cardtext::CardType::MasterCard) {
        return HintUnless(SomeCompletionIn(cardNumber, cardtext::kMasterCardPrefixes), EntryFault::NotMasterCard);
    }
    return HintUnless(SomeCompletionIn(cardNumber, cardtext::kVisaPrefixes), EntryFault::NotVisa);
}

std::optional<EntryFault> CscHint(std::string_view csc) {
    return HintUnless(cardtext::IsAsciiDigits(csc), EntryFault::CscIncomplete);
}

// The conversion is run only for its verdict and the converted name is dropped. An empty name
// converts, so it gets no hint.
std::optional<EntryFault> NameHint(std::string_view utf8Name) {
    return HintUnless(CardNameOf(utf8Name).latin1.has_value(), EntryFault::NameUnsupported);
}

}  // namespace veskary::cardentry
