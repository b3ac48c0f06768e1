#pragma once

#include "secure/secure_string.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskary::cardentry {

// The reading side expects single-byte text: UTF-8 in, ISO-8859-1 out, or
// nothing when a character has no single-byte form or the UTF-8 is invalid.
std::optional<secure::SecureString> Utf8ToLatin1(std::string_view utf8);

// Upper-cases a-z and the ISO-8859-1 letters whose capital is in ISO-8859-1
// too, one character for one; every other character stays as it is, so a
// name that had a single-byte form keeps one (a full case mapping would turn
// y with diaeresis into a capital outside ISO-8859-1, and sharp s into "SS").
secure::SecureString UpperCaseLatin1Letters(std::string_view utf8);

// ISO-8859-1 bytes as UTF-8, for the reading side's output.
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace veskary::cardentry
