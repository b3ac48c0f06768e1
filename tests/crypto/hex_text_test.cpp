#include "crypto/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pair);
        std::uint8_t byte = 0;
        HexToBytes(c.pair, &byte, 1);
        EXPECT_EQ(byte, c.byte);
    }
}

TEST(HexText, RecognisesOnlyAsciiHexDigits) {
    EXPECT_TRUE(IsHexText("0123456789abcdefABCDEF", 22));
    EXPECT_FALSE(IsHexText("01G3", 4));
    EXPECT_FALSE(IsHexText("01\0" "3", 4));
    EXPECT_FALSE(IsHexText("\xD9" "1", 2));
    EXPECT_TRUE(IsHexText("", 0));
}

}  // namespace
}  // namespace veskary::crypto
