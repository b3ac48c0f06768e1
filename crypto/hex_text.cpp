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

// Sixteen bytes at a time where SSE2 is there (every x86-64): the hex steps
// of a long text then cost a fraction of DES. The lanes do the same
// arithmetic as the tables, which finish what is left.
void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* text) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i toLetters = _mm_set1_epi8('A' - '0' - 10);
    const auto digits = [&](__m128i values) {
        return _mm_add_epi8(_mm_add_epi8(values, zero), _mm_and_si128(_mm_cmpgt_epi8(values, nine), toLetters));
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i high = _mm_and_si128(_mm_srli_epi16(block, 4), lowNibble);
        const __m128i low = _mm_and_si128(block, lowNibble);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i), digits(_mm_unpacklo_epi8(high, low)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i + 16), digits(_mm_unpackhi_epi8(high, low)));
    }
#endif
    for (; i < count; ++i) {
        std::memcpy(text + 2 * i, kEncode[bytes[i]].data(), 2);
    }
}

#if defined(__SSE2__)
namespace {

// The digit values of sixteen characters, by the decode table's arithmetic.
__m128i DigitValues(__m128i characters) {
    const __m128i none = _mm_setzero_si128();
    const __m128i fromLower = _mm_sub_epi8(characters, _mm_set1_epi8('a'));
    const __m128i isLower = _mm_cmpeq_epi8(_mm_subs_epu8(fromLower, _mm_set1_epi8('z' - 'a')), none);
    const __m128i upper = _mm_sub_epi8(characters, _mm_and_si128(isLower, _mm_set1_epi8('a' - 'A')));
    const __m128i upToNine = _mm_cmpeq_epi8(_mm_subs_epu8(upper, _mm_set1_epi8('9')), none);
    return _mm_add_epi8(_mm_sub_epi8(upper, _mm_set1_epi8(55)), _mm_and_si128(upToNine, _mm_set1_epi8(55 - 48)));
}

// Eight bytes from the sixteen digit values, each pair high then low, in
// 16-bit lanes.
__m128i PairedBytes(__m128i values) {
    const __m128i high = _mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0));
    return _mm_or_si128(high, _mm_srli_epi16(values, 8));
}

}  // namespace
#endif

void HexToBytes(const char* text, std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i),
                         _mm_packus_epi16(PairedBytes(DigitValues(first)), PairedBytes(DigitValues(second))));
    }
#endif
    for (; i < count; ++i) {
        const auto high = kDecode[static_cast<unsigned char>(text[2 * i])];
        const auto low = kDecode[static_cast<unsigned char>(text[2 * i + 1])];
        bytes[i] = static_cast<std::uint8_t>(((high * 16) & 0xFF) | low);
    }
}

// Without a branch per character, which would guess wrong at every other
// digit of random hex.
bool IsHexText(const char* text, std::size_t count) {
    std::uint8_t all = 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i none = _mm_setzero_si128();
    __m128i allHex = _mm_set1_epi8(-1);
    for (; i + 16 <= count; i += 16) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i fromDigit = _mm_sub_epi8(characters, _mm_set1_epi8('0'));
        const __m128i fromLetter = _mm_sub_epi8(_mm_or_si128(characters, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_subs_epu8(fromDigit, _mm_set1_epi8(9)), none);
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_subs_epu8(fromLetter, _mm_set1_epi8(5)), none);
        allHex = _mm_and_si128(allHex, _mm_or_si128(isDigit, isLetter));
    }
    all = _mm_movemask_epi8(allHex) == 0xFFFF ? 1 : 0;
#endif
    for (; i < count; ++i) {
        all &= kIsHexDigit[static_cast<unsigned char>(text[i])];
    }
    return all != 0;
}

}  // namespace veskary::crypto
