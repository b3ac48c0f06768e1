#include "cardentry/latin1_text.h"

namespace veskary::cardentry {
namespace {

// U+00E0..U+00FE are C3 A0..C3 BE; their capitals lie 0x20 lower in the
// second byte. U+00F7 is the division sign, and U+00FF's capital is not in
// ISO-8859-1.
constexpr unsigned char kLatin1Lead = 0xC3;
constexpr unsigned char kFirstSmallLetter = 0xA0;
constexpr unsigned char kLastSmallLetter = 0xBE;
constexpr unsigned char kDivisionSign = 0xB7;
constexpr unsigned char kCaseDistance = 0x20;

}  // namespace

std::optional<secure::SecureString> Utf8ToLatin1(std::string_view utf8) {
    secure::SecureString latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            continue;
        }
        // U+0080..U+00FF are the two-byte sequences C2 80 .. C3 BF; anything
        // longer lies outside ISO-8859-1, and anything else is not UTF-8.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 == utf8.size()) {
            return std::nullopt;
        }
        const auto trail = static_cast<unsigned char>(utf8[++i]);
        if ((trail & 0xC0) != 0x80) {
            return std::nullopt;
        }
        latin1 += static_cast<char>(((lead & 0x1F) << 6) | (trail & 0x3F));
    }
    return latin1;
}

secure::SecureString UpperCaseLatin1Letters(std::string_view utf8) {
    secure::SecureString upper(utf8);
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

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

}  // namespace veskary::cardentry
