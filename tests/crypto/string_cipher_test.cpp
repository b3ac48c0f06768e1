#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "support/raw_des.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <valgrind/memcheck.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace veskary::test {
namespace {

constexpr char kFipsKey[] = "0123456789ABCDEF";
constexpr char kFipsIv[] = "1234567890ABCDEF";
constexpr char kFipsPlain[] = "Now is the time for all ";
constexpr char kFipsCipher[] = "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6";

TEST(StringCipher, MatchesThePublishedDesCbcExample) {
    EXPECT_EQ(EncryptOrFail(kFipsPlain, kFipsKey, kFipsIv), kFipsCipher);
    EXPECT_EQ(DecryptOrFail(kFipsCipher, kFipsKey, kFipsIv), kFipsPlain);
}

TEST(StringCipher, PadsWithZerosAndEncryptsNoTerminatorAtABlockBoundary) {
    struct Case {
        std::string plain;
        std::string paddedBytes;
    };
    const Case cases[] = {
        {"", ""},
        {"ABCDE", std::string("ABCDE\0\0\0", 8)},
        {"Now is t", "Now is t"},
        {"Now is th", std::string("Now is th\0\0\0\0\0\0\0", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        const auto hex = EncryptOrFail(c.plain, kFipsKey, kFipsIv);
        EXPECT_EQ(hex, RawDesCbcHex(kFipsKey, kFipsIv, c.paddedBytes));
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

TEST(StringCipher, EncryptsOnlyUpToTheTerminatorAndWithinLength) {
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(16)];
    // A length beyond the string stops at its terminator; the rest is padding.
    ASSERT_EQ(EncryptString("ABC", hex, 16, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(hex), RawDesCbcHex(kFipsKey, kFipsIv, std::string("ABC\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)));
    // A length shorter than the string takes only the bytes before it.
    ASSERT_EQ(EncryptString("ABCDEFGHIJKL", hex, 3, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(hex), RawDesCbcHex(kFipsKey, kFipsIv, std::string("ABC\0\0\0\0\0", 8)));
    // A text with no terminator at all is never read past length (the
    // sanitizer build sees any byte read beyond the allocation).
    const auto unterminated = std::make_unique<char[]>(3);
    std::memcpy(unterminated.get(), "ABC", 3);
    ASSERT_EQ(EncryptString(unterminated.get(), hex, 3, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(hex), RawDesCbcHex(kFipsKey, kFipsIv, std::string("ABC\0\0\0\0\0", 8)));
}

TEST(StringCipher, RoundTripsTextsOfEveryLengthAroundTheBlockSize) {
    const std::string alphabet = "0912345678ABCDEFGHIJKLMNOPQRSTUVWXYZ \xC4\xD6\xDC";
    for (std::size_t length = 1; length <= alphabet.size(); ++length) {
        const auto plain = alphabet.substr(0, length);
        EXPECT_EQ(DecryptOrFail(EncryptOrFail(plain, kFipsKey, kFipsIv), kFipsKey, kFipsIv), plain);
    }
}

TEST(StringCipher, SamePlainKeyAndIvAlwaysGiveTheSameText) {
    const auto first = EncryptOrFail("0915552022012345555555554444", kFipsKey, kFipsIv);
    EXPECT_EQ(EncryptOrFail("0915552022012345555555554444", kFipsKey, kFipsIv), first);
    EXPECT_NE(EncryptOrFail("0915552022012345555555554444", kFipsKey, "1234567890ABCDEE"), first);
}

// Each call builds the schedule of the key it is given: no call may encrypt
// under another call's key, whatever the order of keys and threads.
TEST(StringCipher, EveryCallUsesTheKeyItIsGivenWhenKeysAlternate) {
    const std::string block = "Now is t";
    const char* const keys[] = {kFipsKey, "133457799BBCDFF1", kFipsKey, "1123456789ABCDEF", "1123456789ABCDEF"};
    const auto run = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (const char* key : keys) {
                ASSERT_EQ(EncryptOrFail(block, key, kFipsIv), RawDesCbcHex(key, kFipsIv, block)) << key;
                ASSERT_EQ(DecryptOrFail(RawDesCbcHex(key, kFipsIv, block), key, kFipsIv), block) << key;
            }
        }
    };
    run(1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(run, 200);
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

TEST(StringCipher, IgnoresKeyParityBitsAndAcceptsWeakKeys) {
    EXPECT_EQ(EncryptOrFail(kFipsPlain, "0022446688AACCEE", kFipsIv), kFipsCipher);
    const auto weak = EncryptOrFail(kFipsPlain, "0101010101010101", kFipsIv);
    EXPECT_EQ(DecryptOrFail(weak, "0101010101010101", kFipsIv), kFipsPlain);
    // Only the first 16 characters of a key or IV text count.
    EXPECT_EQ(EncryptOrFail(kFipsPlain, "0123456789abcdef-and-more", "1234567890abcdefXYZ"), kFipsCipher);
}

TEST(StringCipher, DecryptIgnoresAnOddTrailingCharacterSuchAsALineBreak) {
    const auto hex = EncryptOrFail("32 bytes of card text, exactly!!", kFipsKey, kFipsIv);
    ASSERT_EQ(hex.size(), 64u);
    char plain[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(65)];
    ASSERT_EQ(DecryptString(plain, (hex + "\n").c_str(), 65, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_STREQ(plain, "32 bytes of card text, exactly!!");
}

TEST(StringCipher, DecryptStopsAtTheTerminatorWhenTheLengthIsLarger) {
    const auto hex = EncryptOrFail("ABCDEFG", kFipsKey, kFipsIv);
    // The bytes past the terminator count as zero, just as for a short length.
    char longer[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(64)];
    char shorter[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(64)];
    std::memset(longer, 0x7F, sizeof longer);
    std::memset(shorter, 0x7F, sizeof shorter);
    const std::string padded = hex + std::string(48, '0');
    ASSERT_EQ(DecryptString(longer, hex.c_str(), 64, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    ASSERT_EQ(DecryptString(shorter, padded.c_str(), 64, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::memcmp(longer, shorter, sizeof longer), 0);
    EXPECT_STREQ(longer, "ABCDEFG");
}

TEST(StringCipher, DecryptAlwaysTerminatesItsOutput) {
    const auto hex = EncryptOrFail("ABCDEFGH", kFipsKey, kFipsIv);
    char plain[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(16)];
    std::memset(plain, 0x7F, sizeof plain);
    ASSERT_EQ(DecryptString(plain, hex.c_str(), 16, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_EQ(plain[8], '\0');
    EXPECT_STREQ(plain, "ABCDEFGH");

    char empty[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(1)] = {'\x7F'};
    ASSERT_EQ(DecryptString(empty, "A", 1, kFipsKey, kFipsIv), VESKARY_CRYPTO_OK);
    EXPECT_EQ(empty[0], '\0');
}

TEST(StringCipher, DecodesNonHexCharactersByTheSameArithmetic) {
    // "G0" reads as byte 0x00, so it decrypts like "00".
    const auto viaLetters = DecryptOrFail("G0000000000000G0", kFipsKey, kFipsIv);
    EXPECT_EQ(viaLetters, DecryptOrFail("0000000000000000", kFipsKey, kFipsIv));
}

// Long texts go through the cipher a chunk at a time; the chaining must run
// on across chunk boundaries exactly as one DES-CBC pass over the whole text.
TEST(StringCipher, LongTextsMatchOneDesCbcPassAcrossChunkBoundaries) {
    const std::uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const std::uint8_t iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
    for (const std::size_t length : {4095U, 4096U, 4097U, 8200U, 65536U + 3U}) {
        SCOPED_TRACE(length);
        std::string plain(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            plain[i] = static_cast<char>('!' + (i * 7 + i / 251) % 90);
        }
        std::vector<std::uint8_t> padded((length + 7) / 8 * 8, 0);
        std::memcpy(padded.data(), plain.data(), length);
        std::vector<std::uint8_t> cipher(padded.size());
        RawDesCbc(key, iv, padded.data(), cipher.data(), padded.size(), true);
        std::string expected;
        for (const std::uint8_t byte : cipher) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            expected += kDigits[byte >> 4];
            expected += kDigits[byte & 0x0F];
        }
        const std::string hex = EncryptOrFail(plain, kFipsKey, kFipsIv);
        EXPECT_TRUE(hex == expected) << "first difference at character "
                                     << std::mismatch(hex.begin(), hex.end(), expected.begin(), expected.end()).first - hex.begin();
        EXPECT_TRUE(DecryptOrFail(expected, kFipsKey, kFipsIv) == plain);
    }
}

// Decrypts into an output buffer that is wiped here, so any copy of the
// plaintext found afterwards is one the cipher left behind.
[[gnu::noinline]] void DecryptAndWipeTheOutput(const std::string& hex) {
    std::vector<char> plain(hex.size() / 2 + 1);
    ASSERT_EQ(DecryptString(plain.data(), hex.c_str(), static_cast<int>(hex.size()), kFipsKey, kFipsIv),
              VESKARY_CRYPTO_OK);
    OPENSSL_cleanse(plain.data(), plain.size());
}

// The stack below the caller's frame, where the frames of the calls it just
// returned from lay. The bytes are whatever those calls left there.
[[gnu::noinline]] std::string StackBelowTheCaller() {
    volatile char below[64 * 1024];
    VALGRIND_MAKE_MEM_DEFINED(const_cast<char*>(below), sizeof below);
    std::string copy(sizeof below, '\0');
    for (std::size_t i = 0; i < sizeof below; ++i) {
        copy[i] = below[i];
    }
    return copy;
}

// Decryption runs through a chunk buffer on the stack; once the call is back,
// no run of the plaintext may be left in it. A block or less may remain in
// OpenSSL's own frames, so only longer runs count.
TEST(StringCipher, DecryptionLeavesNoPlaintextOnTheStack) {
    std::string plain;
    for (int i = 0; plain.size() < 6000; ++i) {
        plain += "card " + std::to_string(10000 + i) + " holder data;";
    }
    const std::string hex = EncryptOrFail(plain, kFipsKey, kFipsIv);
    DecryptAndWipeTheOutput(hex);
    const std::string stack = StackBelowTheCaller();
    for (std::size_t at = 0; at + 24 <= plain.size(); at += 24) {
        ASSERT_EQ(stack.find(plain.substr(at, 24)), std::string::npos) << "plaintext from offset " << at;
    }
}

// Whatever the library throws reaches a C caller as a result, and only a
// failed allocation says NO_MEMORY: nothing else may pass for a missing key.
TEST(StringCipher, EveryExceptionBecomesAResultThatSaysWhatHappened) {
    EXPECT_EQ(crypto::ResultOf([] { return VESKARY_CRYPTO_NO_KEY; }), VESKARY_CRYPTO_NO_KEY);
    EXPECT_EQ(crypto::ResultOf([]() -> int { throw std::bad_alloc(); }), VESKARY_CRYPTO_NO_MEMORY);
    EXPECT_EQ(crypto::ResultOf([]() -> int {
                  throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
              }),
              VESKARY_CRYPTO_FAILED);
    EXPECT_EQ(crypto::ResultOf([]() -> int { throw 42; }), VESKARY_CRYPTO_FAILED);
}

TEST(StringCipher, RejectsBadArgumentsAndWritesNothing) {
    struct Case {
        const char* what;
        const char* text;
        int length;
        const char* key;
        const char* iv;
    };
    const Case cases[] = {
        {"null text", nullptr, 4, kFipsKey, kFipsIv},
        {"negative length", "ABCD", -1, kFipsKey, kFipsIv},
        {"most negative length", "ABCD", INT_MIN, kFipsKey, kFipsIv},
        {"short key", "ABCD", 4, "0123456789ABCDE", kFipsIv},
        {"empty key", "ABCD", 4, "", kFipsIv},
        {"short IV", "ABCD", 4, kFipsKey, "12345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char out[64];
        std::memset(out, 0x7F, sizeof out);
        EXPECT_EQ(EncryptString(c.text, out, c.length, c.key, c.iv), VESKARY_CRYPTO_INVALID_ARGUMENT);
        EXPECT_EQ(DecryptString(out, c.text, c.length, c.key, c.iv), VESKARY_CRYPTO_INVALID_ARGUMENT);
        EXPECT_EQ(out[0], '\x7F');
    }
    EXPECT_EQ(EncryptString("ABCD", nullptr, 4, kFipsKey, kFipsIv), VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT_EQ(DecryptString(nullptr, "ABCD", 4, kFipsKey, kFipsIv), VESKARY_CRYPTO_INVALID_ARGUMENT);
}

TEST(StringCipher, BufferSizesHoldForEveryLengthAndLargerLengthsAreRefused) {
    // Computed by hand: 2 * 1073741816 + 1, and INT_MAX padded to 2^31.
    static_assert(VESKARY_CRYPTO_HEX_BUFFER_SIZE(VESKARY_CRYPTO_MAX_LENGTH) == 2147483633u);
    static_assert(VESKARY_CRYPTO_HEX_BUFFER_SIZE(VESKARY_CRYPTO_MAX_LENGTH) <= INT_MAX);
    static_assert(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(INT_MAX) == 1073741825u);
    if constexpr (sizeof(std::size_t) == 8) {
        EXPECT_EQ(VESKARY_CRYPTO_HEX_BUFFER_SIZE(INT_MAX), std::size_t{4294967297u});
    }
    char out[64];
    std::memset(out, 0x7F, sizeof out);
    for (const int length : {VESKARY_CRYPTO_MAX_LENGTH + 1, VESKARY_CRYPTO_MAX_LENGTH + 7, INT_MAX}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(EncryptString("4111", out, length, kFipsKey, kFipsIv), VESKARY_CRYPTO_INVALID_ARGUMENT);
        EXPECT_EQ(out[0], '\x7F');
    }
}

// Overlapping buffers give what separate ones give, whichever starts first,
// for texts of one block and of several work chunks.
TEST(StringCipher, OverlappingBuffersGiveTheSameResultAsSeparateOnes) {
    for (const std::size_t size : {std::size_t{5}, std::size_t{4096}, std::size_t{4104}, std::size_t{8192}, std::size_t{10001}}) {
        std::string plain(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            plain[i] = static_cast<char>('A' + i % 26);
        }
        const std::string expected = EncryptOrFail(plain, kFipsKey, kFipsIv);
        const std::size_t hexSize = VESKARY_CRYPTO_HEX_BUFFER_SIZE(size);
        // Where the plaintext sits in one buffer that hexOut starts at,
        // and where hexOut sits in one that the plaintext starts at.
        for (const std::size_t shift : {std::size_t{0}, std::size_t{3}, hexSize - size - 1}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, shifted by " + std::to_string(shift));
            std::vector<char> buffer(hexSize + shift + 1, '\x7F');
            std::memcpy(buffer.data() + shift, plain.c_str(), size + 1);
            ASSERT_EQ(EncryptString(buffer.data() + shift, buffer.data(), static_cast<int>(size), kFipsKey, kFipsIv),
                      VESKARY_CRYPTO_OK);
            EXPECT_EQ(std::string(buffer.data()), expected);
            std::memcpy(buffer.data(), plain.c_str(), size + 1);
            ASSERT_EQ(EncryptString(buffer.data(), buffer.data() + shift, static_cast<int>(size), kFipsKey, kFipsIv),
                      VESKARY_CRYPTO_OK);
            EXPECT_EQ(std::string(buffer.data() + shift), expected);

            std::vector<char> back(hexSize + shift + 1, '\x7F');
            std::memcpy(back.data() + shift, expected.c_str(), expected.size() + 1);
            ASSERT_EQ(DecryptString(back.data() + shift, back.data() + shift, static_cast<int>(expected.size()),
                                    kFipsKey, kFipsIv),
                      VESKARY_CRYPTO_OK);
            EXPECT_EQ(std::string(back.data() + shift), plain);
            std::memcpy(back.data(), expected.c_str(), expected.size() + 1);
            ASSERT_EQ(DecryptString(back.data() + shift, back.data(), static_cast<int>(expected.size()), kFipsKey,
                                    kFipsIv),
                      VESKARY_CRYPTO_OK);
            EXPECT_EQ(std::string(back.data() + shift), plain);
        }
    }
}

}  // namespace
}  // namespace veskary::test
