#pragma once

#include "secure/secure_string.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskary::cardentry {

// A name as a card text carries it: ISO-8859-1, and only characters a card
// prints. Control characters (C0, DEL, C1) are refused, since a terminal
// that shows the name runs them, and so are the no-break space and the soft
// hyphen, which no card prints and which read as a space or as nothing.
// Either latin1 holds the name, or unsupported is its first character that
// cannot be sent.
struct UnsupportedCharacter {
    enum class Kind { NotUtf8, ControlCharacter, NoBreakSpace, SoftHyphen, OutsideLatin1 };
    Kind kind = Kind::NotUtf8;
    // The byte that does not begin UTF-8, else the character's code point.
    char32_t value = 0;
    bool operator==(const UnsupportedCharacter&) const = default;
};

struct CardName {
    std::optional<secure::SecureString> latin1;
    std::optional<UnsupportedCharacter> unsupported;
};

// The character as the user is told of it: "U+0141", "U+001B, a control
// character", "U+00A0, a no-break space", "byte FF, not UTF-8".
std::string UnsupportedCharacterText(const UnsupportedCharacter& character);

CardName CardNameOf(std::string_view utf8);

}  // namespace veskary::cardentry
