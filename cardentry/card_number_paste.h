#pragma once

#include "secure/secure_string.h"

#include <optional>
#include <string_view>

namespace veskary::cardentry {

// A pasted text is a whole card number when, apart from white space around
// it, it is 13 to 16 ASCII digits, optionally grouped by spaces, dashes or
// dots, as card numbers are printed and copied. Returns its digits in one
// text, or nothing for any other text.
std::optional<secure::SecureString> WholeCardNumber(std::string_view pasted);

// What a paste puts into the number boxes' line: the digits of digit groups
// split by spaces, dashes or dots (a whole card number as printed, or part
// of one); any other text as it is, apart from white space around it.
secure::SecureString PastedIntoCardNumber(std::string_view pasted);

}  // namespace veskary::cardentry
