#pragma once

#include "cardentry/card_form.h"
#include "secure/secure_string.h"

#include <array>
#include <optional>
#include <string_view>

namespace veskary::cardentry {

// What the four number boxes hold after a whole card number is pasted.
using CardNumberBoxes = std::array<secure::SecureString, kNumberBoxes>;

// A pasted text is a whole card number when, apart from white space around
// it, it is 13 to 16 ASCII digits, optionally grouped by spaces, dashes or dots, as
// card numbers are printed and copied. Returns the digits cut into the boxes'
// four characters each, in order, or nothing for any other text.
std::optional<CardNumberBoxes> SplitWholeCardNumber(std::string_view pasted);

// The digits of a whole card number, as above, in one text.
std::optional<secure::SecureString> WholeCardNumber(std::string_view pasted);

// What a paste puts into the number boxes' line: the digits of digit groups
// split by spaces, dashes or dots (a whole card number as printed, or part
// of one); any other text as it is, apart from white space around it.
secure::SecureString PastedIntoCardNumber(std::string_view pasted);

}  // namespace veskary::cardentry
