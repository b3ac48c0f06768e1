/*
 * Joins the number boxes into one card number and parses text as a whole integer.
 */
#include "cardentry/card_entry_platform.h"

#include <charconv>

namespace veskary::cardentry {

secure::SecureString JoinedCardNumber(const CardEntryPlatform& platform) {
    secure::SecureString number;
    for (const CardField box : kNumberBoxFields) {
        number += platform.FieldText(box);
    }
    return number;
}

int StrToIntDef(std::string_view text, int defaultValue) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts no plus sign, so one is skipped here.
    if (first != last && *first == '+') {
        ++first;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // "+", "12a" and numbers too large for int all give defaultValue.
    return first != last && error == std::errc() && end == last ? value : defaultValue;
}

}  // namespace veskary::cardentry
