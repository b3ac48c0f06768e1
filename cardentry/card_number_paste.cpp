#include "cardentry/card_number_paste.h"

#include "cardtext/card_number.h"
#include "secure/trim_space.h"

namespace veskary::cardentry {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsGroupSeparator(char c) { return c == ' ' || c == '-' || c == '.'; }

// The digits of a text of digit groups split by single separators, as
// card numbers are printed, apart from white space around it.
std::optional<secure::SecureString> GroupedDigits(std::string_view pasted) {
    const std::string_view text = secure::TrimSpace(pasted);
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) {
        return std::nullopt;
    }
    secure::SecureString digits;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits.push_back(c);
        } else if (!IsGroupSeparator(c)) {
            return std::nullopt;
        }
    }
    return digits;
}

}  // namespace

secure::SecureString PastedIntoCardNumber(std::string_view pasted) {
    if (auto digits = GroupedDigits(pasted)) {
        return std::move(*digits);
    }
    return secure::SecureString(secure::TrimSpace(pasted));
}

std::optional<secure::SecureString> WholeCardNumber(std::string_view pasted) {
    auto digits = GroupedDigits(pasted);
    if (!digits || digits->size() > cardtext::kCardNumberLength ||
        digits->size() < cardtext::kShortVisaNumberLength) {
        return std::nullopt;
    }
    return digits;
}

}  // namespace veskary::cardentry
