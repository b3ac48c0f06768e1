#pragma once

#include <string_view>

namespace veskary::secure {

// Without ASCII white space at either end, so text typed with stray spaces
// or saved with Windows line breaks reads the same. The one trimming rule of
// every reader of settings, entries and pasted numbers.
inline std::string_view TrimSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace veskary::secure
