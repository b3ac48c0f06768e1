/*
 * Checks the hex conversions against results worked out another way: literal texts, snprintf and a
 * plain arithmetic model of the decoder. The functions take a buffer and an explicit count, so the
 * tests sweep counts and starting points to catch code that treats some lengths differently.
 * IsHexText is the strict side and accepts hex digits alone, while HexToBytes turns any other
 * character into bits without reporting it.
 */
#include "crypto/hex_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace veskary::crypto {
namespace {

TEST(HexText, EncodesEveryByteAsTwoUppercaseDigits) {
    std::uint8_t bytes[256];
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    std::string text(512, '\0');
    BytesToHex(bytes, sizeof bytes, text.data());
    EXPECT_EQ(text.substr(0, 8), "00010203");
    // Byte 0x9F starts at character 318, and the four characters from there show the high digit
    // passing from 9 to A.
    EXPECT_EQ(text.substr(2 * 0x9F, 4), "9FA0");
    EXPECT_EQ(text.substr(508), "FEFF");

    std::uint8_t back[256];
    HexToBytes(text.c_str(), back, sizeof back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 256), std::string(reinterpret_cast<char*>(bytes), 256));
}

TEST(HexText, DecodesLowercaseAndMapsOtherCharactersByTheirCodes) {
    struct Case {
        const char* pair;
        std::uint8_t byte;
    };
    // Anything after "9" counts from "A" = 10, so "G" is 16 and "Z" is 35;
    // characters below "0" wrap around in 8 bits.
    const Case cases[] = {
        {"0f", 0x0F}, {"fF", 0xFF}, {"aB", 0xAB}, {"G0", 0x00}, {"0G", 0x10}, {"zz", 0x33}, {"!!", 0xF1},
    };
    // In "zz" each z counts as 35: the high half is 35 * 16 = 560, cut to 0x30, and or-ing in 0x23
    // gives 0x33. In "!!" each half is 33 - 48 = -15, or 0xF1, and 0x10 | 0xF1 is 0xF1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pair);
        std::uint8_t byte = 0;
        HexToBytes(c.pair, &byte, 1);
        EXPECT_EQ(byte, c.byte);
    }
}

// The reading side decodes any character by the same arithmetic as a digit:
// every pair of characters must give its byte, at every length.
TEST(HexText, DecodesEveryPairOfCharactersByTheArithmeticAtAnyLength) {
    // Here c is the unsigned code, 0 to 255. Code 255 gives 255 - 55 = 200, where a decoder that
    // took it as a signed char of -1 would get -49, or 207.
    const auto value = [](int c) {
        const int upper = (c >= 'a' && c <= 'z') ? c - 32 : c;
        return (upper <= '9' ? upper - 48 : upper - 55) & 0xFF;
    };
    std::string text;
    std::vector<std::uint8_t> expected;
    for (int high = 0; high < 256; ++high) {
        for (int low = 0; low < 256; ++low) {
            text += static_cast<char>(high);
            text += static_cast<char>(low);
            expected.push_back(static_cast<std::uint8_t>(((value(high) * 16) & 0xFF) | value(low)));
        }
    }
    // The last start leaves exactly 40 pairs, so the longest count ends at the last pair of the
    // table.
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{65536 - 40}}) {
        for (std::size_t count = 0; count <= 40; ++count) {
            std::vector<std::uint8_t> bytes(count);
            HexToBytes(text.data() + 2 * start, bytes.data(), count);
            ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin() + start))
                << "start " << start << ", count " << count;
        }
    }
    std::vector<std::uint8_t> all(expected.size());
    HexToBytes(text.data(), all.data(), all.size());
    EXPECT_EQ(all, expected);
}

TEST(HexText, EncodesLikePrintfAtAnyLengthAndWritesNothingMore) {
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 167 is odd, so 256 steps in a row give 256 different bytes, and 300 entries hold every
        // byte value.
        bytes[i] = static_cast<std::uint8_t>(i * 167 + 13);
    }
    for (std::size_t count = 0; count <= bytes.size(); ++count) {
        std::string expected;
        for (std::size_t i = 0; i < count; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
            expected += pair;
        }
        // The extra # sits just past the output, where a terminator or a digit too many would
        // overwrite it.
        std::string text(2 * count + 1, '#');
        BytesToHex(bytes.data(), count, text.data());
        ASSERT_EQ(text, expected + "#") << "count " << count;
    }
}

// Long texts are checked many characters at a time: one character that is
// no hex digit, at any place of a text of any length, makes it not hex.
TEST(HexText, OneOtherCharacterAnywhereMakesATextNotHex) {
    const std::string digits = "0123456789abcdefABCDEF";
    std::string text;
    for (std::size_t i = 0; i < 70; ++i) {
        text += digits[i % digits.size()];
    }
    for (std::size_t length = 0; length <= text.size(); ++length) {
        ASSERT_TRUE(IsHexText(text.data(), length)) << length;
    }
    for (int c = 0; c < 256; ++c) {
        if (digits.find(static_cast<char>(c)) != std::string::npos) {
            continue;
        }
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::string changed = text;
            changed[at] = static_cast<char>(c);
            ASSERT_FALSE(IsHexText(changed.data(), changed.size())) << "character " << c << " at " << at;
            // The first at characters are still all digits, so the changed one right behind them
            // must not be looked at.
            ASSERT_TRUE(IsHexText(changed.data(), at)) << "character " << c << " at " << at;
        }
    }
}

TEST(HexText, RecognisesOnlyAsciiHexDigits) {
    EXPECT_TRUE(IsHexText("0123456789abcdefABCDEF", 22));
    EXPECT_FALSE(IsHexText("01G3", 4));
    // The literals are split to end the escapes: "\03" would be a single octal escape, and "\xD91"
    // below a single hex one.
    EXPECT_FALSE(IsHexText("01\0" "3", 4));
    EXPECT_FALSE(IsHexText("\xD9" "1", 2));
    EXPECT_TRUE(IsHexText("", 0));
}

}  // namespace
}  // namespace veskary::crypto
