/*
 * Checks the weak-key test for DES against a fixed list of sixteen keys. Each key must be
 * recognised as listed and again with its parity bits cleared, while one changed key bit in any
 * byte must make it an ordinary key. The key of the test deployment must not count as weak either.
 */
#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace veskary::test {
namespace {

using Key = std::array<std::uint8_t, crypto::kDesKeySize>;

Key KeyOf(const char* hex) {
    Key key{};
    crypto::HexToBytes(hex, key.data(), key.size());
    return key;
}

// The 4 weak and 12 semi-weak keys as FIPS 74 lists them, with odd parity.
constexpr const char* kWeakKeys[] = {
    "0101010101010101", "FEFEFEFEFEFEFEFE", "E0E0E0E0F1F1F1F1", "1F1F1F1F0E0E0E0E",
    "011F011F010E010E", "1F011F010E010E01", "01E001E001F101F1", "E001E001F101F101",
    "01FE01FE01FE01FE", "FE01FE01FE01FE01", "1FE01FE00EF10EF1", "E01FE01FF10EF10E",
    "1FFE1FFE0EFE0EFE", "FE1FFE1FFE0EFE0E", "E0FEE0FEF1FEF1FE", "FEE0FEE0FEF1FEF1",
};

TEST(WeakDesKey, TellsTheSixteenKeysWhateverTheirParityAndNoNeighbour) {
    for (const char* hex : kWeakKeys) {
        SCOPED_TRACE(hex);
        auto key = KeyOf(hex);
        EXPECT_TRUE(crypto::IsWeakDesKey(key.data()));
        for (auto& byte : key) {
            byte &= 0xFE;
        }
        EXPECT_TRUE(crypto::IsWeakDesKey(key.data())) << "with every parity bit cleared";
        for (std::size_t at = 0; at < key.size(); ++at) {
            auto neighbour = KeyOf(hex);
            // Bit 0 of a DES key byte is parity, so 0x02 flips the lowest bit that belongs to the
            // key.
            neighbour[at] ^= 0x02;
            EXPECT_FALSE(crypto::IsWeakDesKey(neighbour.data())) << "one key bit changed in byte " << at;
        }
    }
    EXPECT_FALSE(crypto::IsWeakDesKey(KeyOf(TestKeyHex()).data()));
}

}  // namespace
}  // namespace veskary::test
