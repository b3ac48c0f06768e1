#pragma once

#include "cardentry/card_entry_platform.h"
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

}  // namespace veskary::cardentry
