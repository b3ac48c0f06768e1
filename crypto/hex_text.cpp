#include "crypto/hex_text.h"

#include <array>
#include <cstring>

namespace veskary::crypto {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr std::array<std::array<char, 2>, 256> MakeEncodeTable() {
    std::array<std::array<char, 2>, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    }
    return table;
}

// Upper-cases ASCII letters, then maps c to c - 48 when c <= '9' and to
// c - 55 otherwise, all in 8-bit arithmetic.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int upper = (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
        table[c] = static_cast<std::uint8_t>(upper <= '9' ? upper - 48 : upper - 55);
    }
    return table;
}

constexpr auto kEncode = MakeEncodeTable();
constexpr auto kDecode = MakeDecodeTable();

// 1 for each hex digit, either case, 0 for every other character.
constexpr std::array<std::uint8_t, 256> MakeHexDigitTable() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'F';
        const bool lower = c >= 'a' && c <= 'f';
        table[c] = digit || upper || lower ? 1 : 0;
    }
    return table;
}

constexpr auto kIsHexDigit = MakeHexDigitTable();

}  // namespace

void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* text) {
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(text + 2 * i, kEncode[bytes[i]].data(), 2);
    }
}

void HexToBytes(const char* text, std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto high = kDecode[static_cast<unsigned char>(text[2 * i])];
        const auto low = kDecode[static_cast<unsigned char>(text[2 * i + 1])];
        bytes[i] = static_cast<std::uint8_t>(((high * 16) & 0xFF) | low);
    }
}

// Without a branch per character, which would guess wrong at every other
// digit of random hex.
bool IsHexText(const char* text, std::size_t count) {
    std::uint8_t all = 1;
    for (std::size_t i = 0; i < count; ++i) {
        all &= kIsHexDigit[static_cast<unsigned char>(text[i])];
    }
    return all != 0;
}

}  // namespace veskary::crypto
