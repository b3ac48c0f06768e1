#include "crypto/default_key.h"
#include "crypto/des_cbc.h"
#include "crypto/deployment_settings.h"
#include "crypto/hex_text.h"
#include "crypto/key_check_value.h"
#include "crypto/key_files.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "residue/residue.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace veskary {
namespace {

constexpr const char* kCardNumber = "4927305162843978";
constexpr const char* kName = "JOHANNA Q PUBLIC";

std::array<std::uint8_t, 8> BytesOfHex(const char* hex) {
    std::array<std::uint8_t, 8> bytes{};
    crypto::HexToBytes(hex, bytes.data(), bytes.size());
    return bytes;
}

std::string BytesOf(const std::array<std::uint8_t, 8>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

test::Secrets CardAndKey() {
    test::Secrets secrets;
    secrets.Add("card number", kCardNumber).Add("name", kName);
    secrets.AddDesKey("key", BytesOfHex(test::TestKeyHex()));
    secrets.Add("IV", BytesOf(BytesOfHex(test::TestIvHex())));
    return secrets;
}

// A text of repeats of the card, long enough to run through several stack
// chunks, or one card for the common case.
std::string PlainText(std::size_t repeats) {
    std::string text;
    for (std::size_t i = 0; i < repeats; ++i) {
        text += std::string(kCardNumber) + kName;
    }
    return text;
}

struct Case {
    const char* name;
    std::size_t repeats;
    bool givenKey;
};

constexpr Case kCases[] = {
    {"one card, key given", 1, true},
    {"one card, configured key", 1, false},
    {"many chunks, key given", 400, true},
    {"many chunks, configured key", 400, false},
};

class StringCipherResidue : public ::testing::Test {
protected:
    // Read before any check runs: the default key is held from then on, as
    // in a process that has used it once.
    StringCipherResidue() : m_load(crypto::ParseDeploymentSettings(test::TestSettingsText(), "test settings")) {
        crypto::DesCbcKey warmUp;
        EXPECT_EQ(m_defaults.Copy(&warmUp), VESKARY_CRYPTO_OK);
    }

    const char* KeyFor(const Case& c) const { return c.givenKey ? test::TestKeyHex() : nullptr; }
    const char* IvFor(const Case& c) const { return c.givenKey ? test::TestIvHex() : nullptr; }

    crypto::DeploymentSettingsLoad m_load;
    crypto::DefaultKey m_defaults{[this] { return m_load; }};
};

TEST_F(StringCipherResidue, EncryptingLeavesNoCardKeyOrIv) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string plain = PlainText(c.repeats);
        std::vector<char> hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(plain.size()));
        int result = 0;
        EXPECT_TRUE(test::LeavesNoResidue(CardAndKey(), [&] {
            result = crypto::EncryptText(m_defaults, plain.c_str(), hex.data(), static_cast<int>(plain.size()),
                                         KeyFor(c), IvFor(c));
        }));
        EXPECT_EQ(result, VESKARY_CRYPTO_OK);
    }
}

TEST_F(StringCipherResidue, DecryptingLeavesNoCardKeyOrIv) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string plain = PlainText(c.repeats);
        std::vector<char> hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(plain.size()));
        ASSERT_EQ(EncryptString(plain.c_str(), hex.data(), static_cast<int>(plain.size()), test::TestKeyHex(),
                                test::TestIvHex()),
                  VESKARY_CRYPTO_OK);
        const std::string hexText(hex.data());
        std::vector<char> decrypted(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hexText.size()));
        int result = 0;
        EXPECT_TRUE(test::LeavesNoResidue(CardAndKey(), [&] {
            result = crypto::DecryptText(m_defaults, decrypted.data(), hexText.c_str(),
                                         static_cast<int>(hexText.size()), KeyFor(c), IvFor(c));
        }));
        EXPECT_EQ(result, VESKARY_CRYPTO_OK);
        EXPECT_EQ(std::string(decrypted.data()), plain);
    }
}

// A copy in a frame that returns is covered again by the next call of the
// same depth, so only a search at the moment it is given up finds it.
TEST_F(StringCipherResidue, NoStepLeavesACopyBehind) {
    for (const auto& c : kCases) {
        if (c.repeats != 1) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const std::string plain = PlainText(1);
        std::vector<char> hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(plain.size()));
        std::vector<char> decrypted(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(2 * plain.size()));
        int encrypted = -1;
        int decryptedResult = -1;
        EXPECT_TRUE(test::LeavesNoResidue(
            CardAndKey(),
            [&] {
                encrypted = crypto::EncryptText(m_defaults, plain.c_str(), hex.data(), static_cast<int>(plain.size()),
                                                KeyFor(c), IvFor(c));
            },
            test::Searched::GivenUpAtEveryStep));
        EXPECT_TRUE(test::LeavesNoResidue(
            CardAndKey(),
            [&] {
                decryptedResult = crypto::DecryptText(m_defaults, decrypted.data(), hex.data(),
                                                      static_cast<int>(std::strlen(hex.data())), KeyFor(c), IvFor(c));
            },
            test::Searched::GivenUpAtEveryStep));
        EXPECT_EQ(encrypted, VESKARY_CRYPTO_OK);
        EXPECT_EQ(decryptedResult, VESKARY_CRYPTO_OK);
        EXPECT_EQ(std::string(decrypted.data()), plain);
    }
}

// The output buffer is the input too: the input is copied aside first.
TEST_F(StringCipherResidue, WorkingInPlaceLeavesNoCopyOfTheInput) {
    const std::string plain = PlainText(1);
    std::vector<char> buffer(VESKARY_CRYPTO_HEX_BUFFER_SIZE(plain.size()));
    std::copy(plain.begin(), plain.end(), buffer.begin());
    int encrypted = 0;
    EXPECT_TRUE(test::LeavesNoResidue(CardAndKey(), [&] {
        encrypted = EncryptString(buffer.data(), buffer.data(), static_cast<int>(plain.size()), test::TestKeyHex(),
                                  test::TestIvHex());
    }));
    ASSERT_EQ(encrypted, VESKARY_CRYPTO_OK);
    int decrypted = 0;
    EXPECT_TRUE(test::LeavesNoResidue(CardAndKey(), [&] {
        decrypted = DecryptString(buffer.data(), buffer.data(), static_cast<int>(2 * plain.size()),
                                  test::TestKeyHex(), test::TestIvHex());
    }));
    ASSERT_EQ(decrypted, VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(buffer.data()), plain);
}

// The key files: line 1 wraps a key and IV under the deployment key, and
// the line the index picks holds the key and IV to use under that. Every
// text and schedule of the four goes once the report does.
TEST_F(StringCipherResidue, ReadingTheKeyFilesLeavesNoKey) {
    constexpr const char* kWrapIv = "FEDCBA9876543210";
    constexpr const char* kWrapKey = "0123456789ABCDEF";
    constexpr const char* kLineIv = "A1B2C3D4E5F60000";
    constexpr const char* kLineKey = "0F1E2D3C4B5A0000";
    test::TempDir dir;
    test::WriteFile(dir / "VarData.ind", std::string(4, '\0'));
    test::WriteFile(dir / "VarData.kmd",
                    test::EncryptOrFail(std::string(kWrapIv) + kWrapKey, test::TestKeyHex(), test::TestIvHex()) + "\n" +
                        test::EncryptOrFail(std::string(kLineIv) + kLineKey, kWrapKey, kWrapIv) + "\n");
    const auto index = (dir / "VarData.ind").string();
    const auto material = (dir / "VarData.kmd").string();
    test::Secrets secrets;
    secrets.AddDesKey("wrap key", BytesOfHex(kWrapKey)).Add("wrap IV", BytesOf(BytesOfHex(kWrapIv)));
    secrets.AddDesKey("line key", BytesOfHex(kLineKey)).Add("line IV", BytesOf(BytesOfHex(kLineIv)));
    // Made here: a copy on the probe stack would be found as the test's own.
    const auto lineKey = BytesOfHex(kLineKey);
    const auto lineIv = BytesOfHex(kLineIv);
    bool loaded = false;
    EXPECT_TRUE(test::LeavesNoResidue(
        secrets,
        [&] {
            const auto report = crypto::ReadKeyFiles(m_defaults, {index.c_str(), material.c_str()});
            loaded = report.outcome == crypto::KeyFilesReport::Outcome::Loaded && report.key == lineKey &&
                     report.iv == lineIv;
        },
        test::Searched::GivenUpAtEveryStep));
    EXPECT_TRUE(loaded);
}

// The weak-key check works on a copy of the key with its parity set; the
// test key has odd parity already, so the copy is the key itself.
TEST(WeakKeyResidue, CheckingAKeyLeavesNoCopy) {
    const auto key = BytesOfHex(test::TestKeyHex());
    test::Secrets secrets;
    secrets.AddDesKey("key", key);
    bool weak = true;
    EXPECT_TRUE(test::LeavesNoResidue(secrets, [&] { weak = crypto::IsWeakDesKey(key.data()); },
                                      test::Searched::GivenUpAtEveryStep));
    EXPECT_FALSE(weak);
}

// The settings' key text is read into the key and nowhere else.
TEST(SettingsResidue, ReadingTheSettingsLeavesNoKey) {
    const std::string text = test::TestSettingsText();
    test::Secrets secrets;
    secrets.AddDesKey("key", BytesOfHex(test::TestKeyHex()));
    bool read = false;
    EXPECT_TRUE(test::LeavesNoResidue(
        secrets, [&] { read = crypto::ParseDeploymentSettings(text, "test settings").settings.has_value(); },
        test::Searched::GivenUpAtEveryStep));
    EXPECT_TRUE(read);
}

// The check value shows which key is set up; the key's schedule is gone.
// Each format on its own: a later call would cover what an earlier one left.
TEST(KeyCheckValueResidue, NeitherFormatLeavesItsKey) {
    const auto desKey = BytesOfHex(test::TestKeyHex());
    const auto aesKey = test::AesTestKeyBytes();
    test::Secrets desSecrets;
    desSecrets.AddDesKey("DES key", desKey);
    test::Secrets aesSecrets;
    aesSecrets.AddAesKey("AES key", aesKey);
    // OpenSSL sets up its AES implementation on first use, a great many
    // steps that have nothing to do with the key: done once beforehand.
    EXPECT_FALSE(crypto::AesKeyCheckValue(aesKey.data()).empty());
    std::string desValue;
    std::string aesValue;
    EXPECT_TRUE(test::LeavesNoResidue(
        desSecrets, [&] { desValue = crypto::DesKeyCheckValue(desKey.data()); }, test::Searched::GivenUpAtEveryStep));
    EXPECT_TRUE(test::LeavesNoResidue(
        aesSecrets, [&] { aesValue = crypto::AesKeyCheckValue(aesKey.data()); }, test::Searched::GivenUpAtEveryStep));
    EXPECT_FALSE(desValue.empty());
    EXPECT_FALSE(aesValue.empty());
}

}  // namespace
}  // namespace veskary
