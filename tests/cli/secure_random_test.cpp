#include "cli/secure_random.h"
#include "crypto/hex_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veskary::test {
namespace {

// A generator that hands out the keys given, one a draw, then fails.
cli::RandomFill Draws(std::vector<std::string> keysHex) {
    return [keysHex, next = std::size_t{0}](std::span<std::uint8_t> bytes) mutable {
        if (next == keysHex.size() || bytes.size() != keysHex[next].size() / 2) {
            return false;
        }
        crypto::HexToBytes(keysHex[next++].c_str(), bytes.data(), bytes.size());
        return true;
    };
}

TEST(RandomDesKey, DrawsAgainWhileTheKeyIsWeakOrSemiWeak) {
    // A weak key, a semi-weak one with its parity bits cleared, then one
    // that is neither.
    const auto key = cli::RandomDesKeyHex(Draws({"0101010101010101", "00FE00FE00FE00FE", "133457799BBCDFF1"}));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->view(), "133457799BBCDFF1");
    EXPECT_FALSE(cli::RandomDesKeyHex(Draws({"FEFEFEFEFEFEFEFE"}))) << "a generator that fails is a failure";
}

}  // namespace
}  // namespace veskary::test
