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

}  // namespace
}  // namespace veskary::crypto
