#include "crypto/key_check_value.h"

#include "crypto/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace veskary::crypto {
namespace {

// Expected values from: printf '\0\0\0\0\0\0\0\0' | openssl enc -des-ecb -nopad
//   -K KEY -provider legacy -provider default | head -c3 | xxd -p
TEST(KeyCheckValue, IsTheFirstThreeBytesOfAZeroBlockUnderTheKeyWhateverItsParity) {
    struct Case {
        const char* keyHex;
        const char* expected;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", "948A43"},
        // The same key with every parity bit flipped.
        {"123456789ABCDEF0", "948A43"},
        {"0123456789ABCDEF", "D5D44F"},
        {"0000000000000000", "8CA64D"},
    };
    for (const auto& c : cases) {
        std::uint8_t key[kDesKeySize];
        HexToBytes(c.keyHex, key, sizeof key);
        EXPECT_EQ(DesKeyCheckValue(key), c.expected) << c.keyHex;
    }
}

// Expected values from: head -c16 /dev/zero | openssl mac -cipher AES-256-CBC
//   -macopt hexkey:KEY CMAC | head -c6
TEST(KeyCheckValue, OfAnAesKeyIsTheFirstThreeBytesOfTheCmacOfAZeroBlock) {
    struct Case {
        const char* keyHex;
        const char* expected;
    };
    const Case cases[] = {
        {"603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4", "1A0B2D"},
        {"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F", "377822"},
        {"0000000000000000000000000000000000000000000000000000000000000000", "921105"},
    };
    for (const auto& c : cases) {
        std::uint8_t key[kAesKeySize];
        HexToBytes(c.keyHex, key, sizeof key);
        EXPECT_EQ(AesKeyCheckValue(key), c.expected) << c.keyHex;
    }
}

}  // namespace
}  // namespace veskary::crypto
