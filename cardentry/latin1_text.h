#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskary::cardentry {

// The reading side expects single-byte text: UTF-8 in, ISO-8859-1 out, or
// nothing when a character has no single-byte form or the UTF-8 is invalid.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

// ISO-8859-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace veskary::cardentry
