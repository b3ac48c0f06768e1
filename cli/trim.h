#pragma once

#include <string_view>

namespace veskary::cli {

// Without the spaces, tabs and carriage returns at either end, so input
// typed with stray spaces or saved with Windows line breaks reads the same.
inline std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpaces = " \t\r";
    const auto first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

}  // namespace veskary::cli
