/*
 * Encrypts and decodes a test card through the library's public calls and checks that neither the
 * card nor the configured key stays in the stack or heap memory given up. Each format writes its
 * own settings file and points VESKARY_CONFIG at it before the first call. Each test then makes
 * one call outside the search, runs the searched call on the probe thread, and checks its result
 * separately.
 */
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "residue/residue.h"
#include "residue/residue_card.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace veskary {
namespace {

using test::kResidueCardNumber;
using test::kResidueNameUtf8;

template <std::size_t size>
std::array<std::uint8_t, size> BytesOfHex(const char* hex) {
    std::array<std::uint8_t, size> bytes{};
    crypto::HexToBytes(hex, bytes.data(), bytes.size());
    return bytes;
}

struct Format {
    const char* name;
    std::string settingsText;
    // Picks which key's forms are searched for and how the encryption is searched, so it must
    // agree with the key settingsText configures.
    bool aes;
};

// One run per format: the library reads its settings once per process.
class LibraryResidue : public ::testing::TestWithParam<Format> {
protected:
    // The comma expression writes the file first and then yields its path, so the file exists
    // before the variable names it.
    LibraryResidue()
        : m_settingsPath((test::WriteFile(m_dir / "veskary.conf", GetParam().settingsText), m_dir / "veskary.conf")),
          m_env("VESKARY_CONFIG", m_settingsPath.c_str()) {}

    test::Secrets CardAndKey() const {
        test::Secrets secrets = test::ResidueCardSecrets();
        if (GetParam().aes) {
            secrets.AddAesKey("AES key", BytesOfHex<32>(test::AesTestKeyHex()));
        } else {
            secrets.AddDesKey("DES key", BytesOfHex<8>(test::TestKeyHex()));
        }
        return secrets;
    }

    // Lengths leave out the terminator and count bytes: the name's 13 characters are 16 bytes in
    // UTF-8.
    int Encrypt(char* out) const {
        return EncryptCardEntryOn(out, VESKARY_CARD_TEXT_BUFFER_SIZE, VESKARY_CARD_VISA, kResidueCardNumber,
                                  std::strlen(kResidueCardNumber), "07", 2, "2029", 4, "123", 3, kResidueNameUtf8,
                                  std::strlen(kResidueNameUtf8), 2026, 6);
    }

    // Declaration order matters: the path is built from m_dir, and m_env from the path.
    test::TempDir m_dir;
    std::filesystem::path m_settingsPath;
    test::ScopedEnv m_env;
};

TEST_P(LibraryResidue, EncryptingAnEntryLeavesNoCardOrKey) {
    char warmUp[VESKARY_CARD_TEXT_BUFFER_SIZE];
    ASSERT_EQ(Encrypt(warmUp), VESKARY_CRYPTO_OK);
    char text[VESKARY_CARD_TEXT_BUFFER_SIZE];
    int result = 0;
    // An authenticated text draws a nonce, and the first draw on a thread
    // sets up its random generator: millions of steps, so that format is
    // searched once at the end.
    EXPECT_TRUE(test::LeavesNoResidue(CardAndKey(), [&] { result = Encrypt(text); },
                                      GetParam().aes ? test::Searched::GivenUp : test::Searched::GivenUpAtEveryStep));
    EXPECT_EQ(result, VESKARY_CRYPTO_OK);
}

TEST_P(LibraryResidue, DecodingACardTextLeavesNoCardOrKey) {
    char text[VESKARY_CARD_TEXT_BUFFER_SIZE];
    // Supplies the text to decode and also serves as the warm-up call.
    ASSERT_EQ(Encrypt(text), VESKARY_CRYPTO_OK);
    int cardType = 0;
    // These buffers receive the card in clear, but lie on the test's own stack, which is not
    // searched.
    char number[VESKARY_CARD_NUMBER_BUFFER_SIZE];
    char month[VESKARY_CARD_MONTH_BUFFER_SIZE];
    char year[VESKARY_CARD_YEAR_BUFFER_SIZE];
    char csc[VESKARY_CARD_CSC_BUFFER_SIZE];
    char name[VESKARY_CARD_NAME_BUFFER_SIZE];
    int result = 0;
    EXPECT_TRUE(test::LeavesNoResidue(
        CardAndKey(),
        [&] {
            result = DecodeCardText(&cardType, number, sizeof number, month, sizeof month, year, sizeof year, csc,
                                    sizeof csc, name, sizeof name, text, std::strlen(text));
        },
        test::Searched::GivenUpAtEveryStep));
    // The search passes even if decoding returned an error, so the result is checked before the
    // buffers are read.
    ASSERT_EQ(result, VESKARY_CRYPTO_OK);
    EXPECT_STREQ(number, kResidueCardNumber);
    EXPECT_STREQ(name, kResidueNameUtf8);
}

INSTANTIATE_TEST_SUITE_P(Formats, LibraryResidue,
                         ::testing::Values(Format{"des", test::TestSettingsText(), false},
                                           Format{"aes", test::AesTestSettingsText(), true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veskary
