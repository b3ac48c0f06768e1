#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veskary::cardentry {

// Digits typed into an expiry list choose an item as the card prints it:
// the month as 5 or 05, the year as 28 or 2028.
enum class DigitChoice {
    Chosen,      // the digits name an item (more may still follow)
    Unfinished,  // more digits could still name one
    NoSuchItem,  // no digits added can name one
};

struct TypedChoice {
    DigitChoice choice = DigitChoice::NoSuchItem;
    // The item's index in its list when chosen, else -1.
    int index = -1;
    // Whether more digits could still name an item: until they no longer
    // can, the next digit carries on the same number.
    bool canGoOn = false;
};

// The month list holds 01 to 12 in order.
TypedChoice ChooseMonthByDigits(std::string_view digits);

// listedYears are the year list's items in order; two digits are read as
// 20YY.
TypedChoice ChooseYearByDigits(std::string_view digits, const std::vector<int>& listedYears);

// What a list that took no item from the digits typed says, as the mark's
// message.
inline constexpr char kNoSuchMonth[] = "No such month: type it as printed, 1 to 12 or 01 to 12";
// What a list says while it waits for the user to choose the card's own
// item, before it may be sent.
inline constexpr char kChooseMonth[] = "Choose the expiry month printed on the card";
inline constexpr char kChooseYear[] = "Choose the expiry year printed on the card";
std::string NoSuchYearHint(const std::vector<int>& listedYears);

}  // namespace veskary::cardentry
