#include "crypto/veskary_crypto.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace veskary::test {
namespace {

constexpr char kWrapIv[] = "FEDCBA9876543210";
constexpr char kWrapKey[] = "0123456789ABCDEF";
constexpr char kProbe[] = "0915552022012345555555554444PAT";

// Distinct IV and key texts for each key line, numbered from 0 for line 2.
std::string LineIv(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "A1B2C3D4E5F6%04X", number);
    return text;
}

std::string LineKey(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "0F1E2D3C4B5A%04X", number);
    return text;
}

std::string IndexBytes(std::int32_t index) {
    const auto value = static_cast<std::uint32_t>(index);
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF),
            static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 24 & 0xFF)};
}

// A key material file made with the library's own cipher: line 1 wraps the
// key of lines 2 onwards under the deployment key.
std::string KeyMaterial(int keyLines, const char* lineEnd = "\n", const char* deploymentKey = kSettingsKeyHex) {
    std::string text = EncryptOrFail(std::string(kWrapIv) + kWrapKey, deploymentKey, kSettingsIvHex) + lineEnd;
    for (int number = 0; number < keyLines; ++number) {
        text += EncryptOrFail(LineIv(number) + LineKey(number), kWrapKey, kWrapIv) + lineEnd;
    }
    return text;
}

class KeyFiles : public ::testing::Test {
protected:
    KeyFiles() : m_workingDirectory(m_dir.path()) { UseTestSettings(m_dir); }

    void WriteIndex(const std::string& bytes) { WriteFile(m_dir / "VarData.ind", bytes); }
    void WriteKeyMaterial(const std::string& text) { WriteFile(m_dir / "VarData.kmd", text); }

    // Which key line the default key now comes from, if any.
    static std::optional<int> SelectedLine() {
        const auto probe = EncryptOrFail(kProbe, nullptr, nullptr);
        for (int number = 0; number <= 100; ++number) {
            if (probe == EncryptOrFail(kProbe, LineKey(number).c_str(), LineIv(number).c_str())) {
                return number + 2;
            }
        }
        EXPECT_EQ(probe, EncryptOrFail(kProbe, kSettingsKeyHex, kSettingsIvHex))
            << "the default key is neither a key line nor the deployment key";
        return std::nullopt;
    }

    TempDir m_dir;
    ScopedWorkingDirectory m_workingDirectory;
};

struct SelectionCase {
    const char* name;
    std::optional<std::string> index;
    int keyLines;
    const char* lineEnd;
    int expectedLine;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class KeyFileSelection : public KeyFiles, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(KeyFileSelection, TakesTheLineTheIndexSelects) {
    const auto& c = GetParam();
    if (c.index) {
        WriteIndex(*c.index);
    }
    WriteKeyMaterial(KeyMaterial(c.keyLines, c.lineEnd));
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    EXPECT_EQ(SelectedLine(), c.expectedLine);
}

INSTANTIATE_TEST_SUITE_P(
    Index, KeyFileSelection,
    ::testing::Values(SelectionCase{"Zero", IndexBytes(0), 101, "\n", 2},
                      SelectionCase{"Hundred", IndexBytes(100), 101, "\n", 102},
                      SelectionCase{"HundredAndOne", IndexBytes(101), 101, "\n", 19},
                      SelectionCase{"Negative", IndexBytes(-5), 101, "\n", 19},
                      SelectionCase{"BeyondAByte", IndexBytes(256 + 3), 101, "\n", 19},
                      SelectionCase{"ExtraBytesIgnored", IndexBytes(3) + "junk", 101, "\n", 5},
                      SelectionCase{"NoIndexFile", std::nullopt, 101, "\n", 19},
                      SelectionCase{"ShortIndexFile", std::string("\x03\0\0", 3), 101, "\n", 19},
                      SelectionCase{"ShortFileReusesLastLine", IndexBytes(17), 9, "\n", 10},
                      SelectionCase{"WindowsLineEnds", IndexBytes(5), 101, "\r\n", 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyFiles, ALastLineWithoutLineBreakDecodesLikeOneWithIt) {
    WriteIndex(IndexBytes(1));
    auto text = KeyMaterial(2);
    text.pop_back();
    WriteKeyMaterial(text);
    InitializeCryptoInterface();
    EXPECT_EQ(SelectedLine(), 3);
}

TEST_F(KeyFiles, MissingKeyMaterialKeepsTheDeploymentKey) {
    WriteIndex(IndexBytes(0));
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    EXPECT_EQ(SelectedLine(), std::nullopt);
}

TEST_F(KeyFiles, ALineThatDoesNotDecryptToHexKeepsTheDeploymentKey) {
    WriteIndex(IndexBytes(0));
    // Ciphertext of other text under the right wrapping key.
    auto text = KeyMaterial(0);
    text += EncryptOrFail("not a key line, but 32 bytes....", kWrapKey, kWrapIv) + "\n";
    WriteKeyMaterial(text);
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    EXPECT_EQ(SelectedLine(), std::nullopt);
}

TEST_F(KeyFiles, AFileWrappedForAnotherDeploymentKeepsTheDeploymentKey) {
    WriteIndex(IndexBytes(0));
    WriteKeyMaterial(KeyMaterial(3, "\n", "1111111111111111"));
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    EXPECT_EQ(SelectedLine(), std::nullopt);
}

TEST_F(KeyFiles, AnEmptyFileKeepsTheDeploymentKey) {
    WriteKeyMaterial("");
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    EXPECT_EQ(SelectedLine(), std::nullopt);
}

TEST_F(KeyFiles, OnlyTheFirstCallReadsTheFiles) {
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    WriteIndex(IndexBytes(0));
    WriteKeyMaterial(KeyMaterial(3));
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    EXPECT_EQ(SelectedLine(), std::nullopt);
}

TEST(DefaultKey, NullKeyAndIvUseTheDeploymentSettingsAndGivenOnesOverrideForOneCall) {
    TempDir dir;
    UseTestSettings(dir);
    const auto viaDefault = EncryptOrFail(kProbe, nullptr, nullptr);
    EXPECT_EQ(viaDefault, EncryptOrFail(kProbe, kSettingsKeyHex, kSettingsIvHex));
    EXPECT_EQ(EncryptOrFail(kProbe, nullptr, kWrapIv), EncryptOrFail(kProbe, kSettingsKeyHex, kWrapIv));
    EXPECT_EQ(EncryptOrFail(kProbe, kWrapKey, nullptr), EncryptOrFail(kProbe, kWrapKey, kSettingsIvHex));
    EXPECT_EQ(EncryptOrFail(kProbe, nullptr, nullptr), viaDefault);
    EXPECT_EQ(DecryptOrFail(viaDefault, nullptr, nullptr), kProbe);
}

TEST(DefaultKey, WithoutSettingsNothingIsEncryptedUnderAnUnsetKey) {
    TempDir dir;
    ScopedEnv config("VESKARY_CONFIG", (dir / "absent.conf").c_str());
    char out[64];
    for (const auto& [key, iv] : {std::pair<const char*, const char*>{nullptr, nullptr},
                                  {kWrapKey, nullptr},
                                  {nullptr, kWrapIv}}) {
        std::memset(out, 0x7F, sizeof out);
        EXPECT_EQ(EncryptString(kProbe, out, 8, key, iv), VESKARY_CRYPTO_NO_KEY);
        EXPECT_EQ(DecryptString(out, "00112233", 8, key, iv), VESKARY_CRYPTO_NO_KEY);
        EXPECT_EQ(out[0], '\x7F');
    }
    EXPECT_EQ(EncryptOrFail("ABC", kWrapKey, kWrapIv), RawDesCbcHex(kWrapKey, kWrapIv, std::string("ABC\0\0\0\0\0", 8)));
    // Key files cannot help: their first line needs the deployment key.
    {
        ScopedWorkingDirectory here(dir.path());
        WriteFile(dir / "VarData.kmd", KeyMaterial(3));
        EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    }
    EXPECT_EQ(EncryptString(kProbe, out, 8, nullptr, nullptr), VESKARY_CRYPTO_NO_KEY);
}

}  // namespace
}  // namespace veskary::test
