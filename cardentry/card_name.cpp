/*
 * Converts a UTF-8 name to ISO-8859-1 one character at a time, stopping at the first that cannot
 * be carried. CardNameOf drives the loop: DecodeOne yields a code point and its length,
 * Unsupported judges the code point, and an accepted one is appended as a single byte.
 * UnsupportedCharacterText later puts a refusal into words.
 */
#include "cardentry/card_name.h"

#include <cstdint>
#include <cstdio>

namespace veskary::cardentry {
namespace {

constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLastC1Control = 0x9F;
constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kSoftHyphen = 0xAD;
constexpr char32_t kLastLatin1 = 0xFF;

// One UTF-8 character: its code point and its length in bytes, 0 when the
// bytes at the start of text are not UTF-8 (cut off, overlong, a surrogate,
// beyond U+10FFFF).
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// text must not be empty, since its first byte is read unchecked. The lead byte gives the length
// and the top bits, and each trail byte adds six more: for C5 81, 0x05 shifted left by six and
// joined with 0x01 gives U+0141.
Decoded DecodeOne(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The least code point that needs this many bytes; a decoded value below it is an overlong
    // form, such as C0 80 for U+0000.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A trail byte (80 to BF) or a byte from F8 up cannot begin a character.
        return {};
    }
    if (text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto trail = static_cast<unsigned char>(text[i]);
        if ((trail & 0xC0) != 0x80) {
            return {};
        }
        codePoint = (codePoint << 6) | (trail & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {};
    }
    return {codePoint, length};
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    // Four digits is a minimum, not a limit: U+10FFFF takes eight characters and still fits the
    // buffer.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

// Why codePoint cannot be sent, or nothing when it can.
std::optional<UnsupportedCharacter::Kind> Unsupported(char32_t codePoint) {
    using Kind = UnsupportedCharacter::Kind;
    if (codePoint < 0x20 || (codePoint >= kDelete && codePoint <= kLastC1Control)) {
        return Kind::ControlCharacter;
    }
    if (codePoint == kNoBreakSpace) {
        return Kind::NoBreakSpace;
    }
    if (codePoint == kSoftHyphen) {
        return Kind::SoftHyphen;
    }
    if (codePoint > kLastLatin1) {
        return Kind::OutsideLatin1;
    }
    return std::nullopt;
}

}  // namespace

CardName CardNameOf(std::string_view utf8) {
    secure::SecureString latin1;
    // Every accepted character takes at least one byte in UTF-8 and exactly one in the result, so
    // the string never has to grow while the name is copied.
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded character = DecodeOne(utf8.substr(i));
        if (character.length == 0) {
            // No code point exists here, so the raw byte is reported; the cast to unsigned char
            // keeps FF as 0xFF where char is signed.
            return {std::nullopt,
                    UnsupportedCharacter{UnsupportedCharacter::Kind::NotUtf8, static_cast<unsigned char>(utf8[i])}};
        }
        if (const auto kind = Unsupported(character.codePoint)) {
            return {std::nullopt, UnsupportedCharacter{*kind, character.codePoint}};
        }
        // The cast loses nothing, because Unsupported has already refused everything above U+00FF.
        latin1 += static_cast<char>(character.codePoint);
        i += character.length;
    }
    // An empty name skips the loop and comes back as an empty latin1, not as a fault.
    return {std::move(latin1), std::nullopt};
}

std::string UnsupportedCharacterText(const UnsupportedCharacter& character) {
    using Kind = UnsupportedCharacter::Kind;
    switch (character.kind) {
    case Kind::NotUtf8: {
        char name[32];
        std::snprintf(name, sizeof name, "byte %02X, not UTF-8", static_cast<unsigned>(character.value));
        return name;
    }
    case Kind::ControlCharacter:
        return CodePointName(character.value) + ", a control character";
    case Kind::NoBreakSpace:
        return CodePointName(character.value) + ", a no-break space";
    case Kind::SoftHyphen:
        return CodePointName(character.value) + ", a soft hyphen";
    case Kind::OutsideLatin1:
        break;
    }
    return CodePointName(character.value);
}

}  // namespace veskary::cardentry
