#include "cli/utf8_text.h"

namespace veskary::cli {
namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Byte offset of character index, or the text's size when it has fewer.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        if (StartsCharacter(text[offset]) && seen++ == index) {
            return offset;
        }
    }
    return text.size();
}

// U+00E0..U+00FE are C3 A0..C3 BE; their capitals lie 0x20 lower in the
// second byte. U+00F7 is the division sign, and U+00FF's capital is not in
// ISO-8859-1.
constexpr unsigned char kLatin1Lead = 0xC3;
constexpr unsigned char kFirstSmallLetter = 0xA0;
constexpr unsigned char kLastSmallLetter = 0xBE;
constexpr unsigned char kDivisionSign = 0xB7;
constexpr unsigned char kCaseDistance = 0x20;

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

std::string UpperCaseLatin1Letters(std::string_view utf8) {
    std::string upper(utf8);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - ('a' - 'A'));
        } else if (byte == kLatin1Lead && i + 1 < upper.size()) {
            const auto next = static_cast<unsigned char>(upper[i + 1]);
            if (next >= kFirstSmallLetter && next <= kLastSmallLetter && next != kDivisionSign) {
                upper[i + 1] = static_cast<char>(next - kCaseDistance);
            }
            ++i;
        }
    }
    return upper;
}

}  // namespace veskary::cli
