#include "crypto/hex_text.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::array<bool, 256> MakeHexDigitTable() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }
    return table;
}

constexpr auto kIsHexDigit = MakeHexDigitTable();

void BytesToHexOneByOne(const std::uint8_t* bytes, std::size_t count, char* text) {
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(text + 2 * i, kEncode[bytes[i]].data(), 2);
    }
}

void HexToBytesOneByOne(const char* text, std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto high = kDecode[static_cast<unsigned char>(text[2 * i])];
        const auto low = kDecode[static_cast<unsigned char>(text[2 * i + 1])];
        bytes[i] = static_cast<std::uint8_t>(((high * 16) & 0xFF) | low);
    }
}

#if defined(__SSE2__)
// Hex text of long texts costs a noticeable part of DES itself when done a
// byte at a time; sixteen bytes at once it all but disappears. Both ways
// give exactly the results of the tables above, for every byte value.
constexpr std::size_t kVectorBytes = 16;

__m128i NibblesToDigits(__m128i nibbles) {
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '9' - 1));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}

// True lanes where a <= b, as unsigned bytes.
__m128i UnsignedAtMost(__m128i a, __m128i b) { return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a); }

__m128i CharactersToValues(__m128i characters) {
    const __m128i lower = UnsignedAtMost(_mm_sub_epi8(characters, _mm_set1_epi8('a')), _mm_set1_epi8('z' - 'a'));
    const __m128i upper = _mm_sub_epi8(characters, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
    const __m128i digitOrBelow = UnsignedAtMost(upper, _mm_set1_epi8('9'));
    return _mm_add_epi8(_mm_sub_epi8(upper, _mm_set1_epi8(55)), _mm_and_si128(digitOrBelow, _mm_set1_epi8(55 - 48)));
}

std::size_t BytesToHexVectors(const std::uint8_t* bytes, std::size_t count, char* text) {
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    std::size_t done = 0;
    for (; done + kVectorBytes <= count; done += kVectorBytes) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done));
        const __m128i high = _mm_and_si128(_mm_srli_epi16(block, 4), lowNibble);
        const __m128i low = _mm_and_si128(block, lowNibble);
        auto* out = reinterpret_cast<__m128i*>(text + 2 * done);
        _mm_storeu_si128(out, NibblesToDigits(_mm_unpacklo_epi8(high, low)));
        _mm_storeu_si128(out + 1, NibblesToDigits(_mm_unpackhi_epi8(high, low)));
    }
    return done;
}

std::size_t HexToBytesVectors(const char* text, std::uint8_t* bytes, std::size_t count) {
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    std::size_t done = 0;
    for (; done + kVectorBytes <= count; done += kVectorBytes) {
        const auto* in = reinterpret_cast<const __m128i*>(text + 2 * done);
        const __m128i first = _mm_loadu_si128(in);
        const __m128i second = _mm_loadu_si128(in + 1);
        const __m128i highCharacters =
            _mm_packus_epi16(_mm_and_si128(first, lowByte), _mm_and_si128(second, lowByte));
        const __m128i lowCharacters = _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
        const __m128i high = _mm_and_si128(_mm_slli_epi16(CharactersToValues(highCharacters), 4),
                                           _mm_set1_epi8(static_cast<char>(0xF0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + done),
                         _mm_or_si128(high, CharactersToValues(lowCharacters)));
    }
    return done;
}
#else
std::size_t BytesToHexVectors(const std::uint8_t*, std::size_t, char*) { return 0; }
std::size_t HexToBytesVectors(const char*, std::uint8_t*, std::size_t) { return 0; }
#endif

}  // namespace

void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* text) {
    const std::size_t done = BytesToHexVectors(bytes, count, text);
    BytesToHexOneByOne(bytes + done, count - done, text + 2 * done);
}

void HexToBytes(const char* text, std::uint8_t* bytes, std::size_t count) {
    const std::size_t done = HexToBytesVectors(text, bytes, count);
    HexToBytesOneByOne(text + 2 * done, bytes + done, count - done);
}

bool IsHexText(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!kIsHexDigit[static_cast<unsigned char>(text[i])]) {
            return false;
        }
    }
    return true;
}

}  // namespace veskary::crypto
