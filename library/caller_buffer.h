#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace veskary::library {

// The caller's text of the given length: a null pointer stands for an empty
// text only.
inline bool IsGivenText(const char* text, std::size_t length) { return text != nullptr || length == 0; }

inline std::string_view GivenText(const char* text, std::size_t length) {
    return length == 0 ? std::string_view() : std::string_view(text, length);
}

// Writes text and its terminator into a caller's buffer of size bytes, cut
// before the first character that does not fit (a UTF-8 sequence is never
// split). size is at least 1.
inline void WriteText(char* out, std::size_t size, std::string_view text) {
    std::size_t length = text.size();
    if (length >= size) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    if (length > 0) {
        std::memcpy(out, text.data(), length);
    }
    out[length] = '\0';
}

}  // namespace veskary::library
