#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veskary::cli {

// Characters in UTF-8 text, as a box counts them for its length limit.
std::size_t Utf8Length(std::string_view text);

// Up to count characters of text, from character first.
std::string_view Utf8Slice(std::string_view text, std::size_t first, std::size_t count);

}  // namespace veskary::cli
