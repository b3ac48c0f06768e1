/*
 * Matches typed digits against the spellings of the items in the expiry month and year lists. Each
 * chooser turns away text that is not all digits, builds the spellings item by item, and leaves
 * the matching to Choose. The returned index is a position in the list, not the month or year
 * itself.
 */
#include "cardentry/expiry_typing.h"

#include "cardtext/card_number.h"

namespace veskary::cardentry {
namespace {

// Each item's spellings, item by item: the first item with a spelling equal
// to the digits is chosen.
TypedChoice Choose(std::string_view digits, const std::vector<std::vector<std::string>>& spellings) {
    TypedChoice typed;
    for (std::size_t item = 0; item < spellings.size(); ++item) {
        for (const std::string& spelling : spellings[item]) {
            // The first match is kept, but the loop runs on because canGoOn depends on every item:
            // "1" chooses item 0 and can still become 10, 11 or 12.
            if (spelling == digits && typed.index < 0) {
                typed.index = static_cast<int>(item);
            }
            typed.canGoOn = typed.canGoOn || (spelling.size() > digits.size() && spelling.starts_with(digits));
        }
    }
    // A match wins over a possible continuation, which canGoOn still reports. For months, "0"
    // matches nothing but begins "01", so it is Unfinished, and "13" is NoSuchItem.
    typed.choice = typed.index >= 0 ? DigitChoice::Chosen
                   : typed.canGoOn  ? DigitChoice::Unfinished
                                    : DigitChoice::NoSuchItem;
    return typed;
}

bool AllDigits(std::string_view text) { return !text.empty() && cardtext::IsAsciiDigits(text); }

// Keeps only the last two digits: 7 gives "07" and 2031 gives "31".
std::string TwoDigits(int value) { return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10); }

}  // namespace

TypedChoice ChooseMonthByDigits(std::string_view digits) {
    if (!AllDigits(digits)) {
        return {};
    }
    std::vector<std::vector<std::string>> spellings;
    for (int month = 1; month <= 12; ++month) {
        spellings.push_back({std::to_string(month), TwoDigits(month)});
    }
    return Choose(digits, spellings);
}

TypedChoice ChooseYearByDigits(std::string_view digits, const std::vector<int>& listedYears) {
    if (!AllDigits(digits)) {
        return {};
    }
    std::vector<std::vector<std::string>> spellings;
    for (const int year : listedYears) {
        spellings.push_back({std::to_string(year)});
        // Limiting the short spelling to one century keeps it unambiguous: "31" can mean 2031 but
        // never 2131.
        if (year >= 2000 && year <= 2099) {
            spellings.back().push_back(TwoDigits(year));
        }
    }
    return Choose(digits, spellings);
}

// The first and last entries are shown as the bounds, so the list is expected in ascending order.
std::string NoSuchYearHint(const std::vector<int>& listedYears) {
    if (listedYears.empty()) {
        return "No such year in the list";
    }
    return "No such year in the list (" + std::to_string(listedYears.front()) + " to " +
           std::to_string(listedYears.back()) + "): type its last two digits or all four";
}

}  // namespace veskary::cardentry
