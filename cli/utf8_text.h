#pragma once

#include <cstddef>
#include <string_view>

namespace veskary::cli {

// Characters in UTF-8 text, as a box counts them for its length limit.
std::size_t Utf8Length(std::string_view text);

}  // namespace veskary::cli
