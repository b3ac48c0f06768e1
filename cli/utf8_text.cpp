/*
 * Measures and cuts UTF-8 text in characters by counting the bytes that begin one, without
 * decoding or validating them. Slices are views into the caller's bytes, so nothing is copied.
 */
#include "cli/utf8_text.h"

namespace veskary::cli {
namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Byte offset of character index, or the text's size when it has fewer.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        // seen counts the characters begun so far: in the bytes 61 C3 A9, index 1 is found at
        // offset 1, while index 2 runs out and gives 3.
        if (StartsCharacter(text[offset]) && seen++ == index) {
            return offset;
        }
    }
    return text.size();
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t length = 0;
    for (const char byte : text) {
        length += StartsCharacter(byte) ? 1 : 0;
    }
    return length;
}

std::string_view Utf8Slice(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t begin = OffsetOfCharacter(text, first);
    const std::size_t end = begin + OffsetOfCharacter(text.substr(begin), count);
    return text.substr(begin, end - begin);
}

}  // namespace veskary::cli
