// SPDX-License-Identifier: Apache-2.0
// The key file loader on arbitrary bytes in both files: the index is read as
// the file says, and a key line is either taken whole or not at all.
#include "fuzz_support.h"

#include "crypto/key_files.h"
#include "support/test_deployment.h"
#include "crypto/veskary_crypto.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using veskary::fuzz::Require;

// The first byte says which files exist and how many of the following bytes
// are the index file; the rest is the key material file.
constexpr std::uint8_t kNoIndexFile = 0x80;
constexpr std::uint8_t kNoKeyMaterialFile = 0x40;
constexpr std::uint8_t kIndexLengthMask = 0x3F;

constexpr char kIndexPath[] = "./VarData.ind";
constexpr char kMaterialPath[] = "./VarData.kmd";

int ExpectedIndex(bool present, const std::string& bytes) {
    if (!present || bytes.size() < 4) {
        return -1;
    }
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return static_cast<std::int32_t>(value);
}

bool IsKeyText(const char (&text)[veskary::crypto::kKeyTextSize]) {
    return ::strnlen(text, sizeof text) == 16 && std::strspn(text, "0123456789ABCDEFabcdef") == 16;
}

// The key files are always read from the working directory; libFuzzer's own
// files are named relative to the one it started in.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& path) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedWorkingDirectory() { std::filesystem::current_path(m_previous); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};

std::filesystem::path g_keyFileDirectory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_keyFileDirectory = veskary::fuzz::MakeTempDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScopedWorkingDirectory workingDirectory(g_keyFileDirectory);
    veskary::fuzz::InputReader input(data, size);
    const std::uint8_t layout = input.Byte();
    const bool hasIndex = (layout & kNoIndexFile) == 0;
    const bool hasKeyMaterial = (layout & kNoKeyMaterialFile) == 0;
    const std::string index = input.Bytes(layout & kIndexLengthMask);
    const std::string keyMaterial = input.Rest();

    std::error_code ignored;
    std::filesystem::remove(kIndexPath, ignored);
    std::filesystem::remove(kMaterialPath, ignored);
    if (hasIndex) {
        veskary::fuzz::WriteFile(kIndexPath, index);
    }
    if (hasKeyMaterial) {
        veskary::fuzz::WriteFile(kMaterialPath, keyMaterial);
    }

    static veskary::crypto::DefaultKey defaults(
        [] { return veskary::crypto::ParseDeploymentSettings(veskary::test::TestSettingsText(), "fuzz.conf"); });
    int keyIndex = veskary::crypto::ReadKeyIndex(kIndexPath);
    Require(keyIndex == ExpectedIndex(hasIndex, index), "ReadKeyIndex misread the index file");
    if (keyIndex < 0 || keyIndex > veskary::crypto::kMaxKeyIndex) {
        keyIndex = veskary::crypto::kFallbackKeyIndex;
    }

    char ivHex[veskary::crypto::kKeyTextSize];
    char keyHex[veskary::crypto::kKeyTextSize];
    std::memset(ivHex, 'x', sizeof ivHex);
    std::memset(keyHex, 'x', sizeof keyHex);
    const int result = veskary::crypto::ReadKeyLine(defaults, kMaterialPath, ivHex, keyHex, keyIndex);
    Require(result == (hasKeyMaterial ? VESKARY_CRYPTO_OK : veskary::crypto::kKeyFileMissing),
            "ReadKeyLine gave an unexpected result");
    const std::string marker(sizeof ivHex, 'x');
    const bool untouched = std::memcmp(ivHex, marker.data(), sizeof ivHex) == 0 &&
                           std::memcmp(keyHex, marker.data(), sizeof keyHex) == 0;
    Require(untouched || (IsKeyText(ivHex) && IsKeyText(keyHex)),
            "ReadKeyLine wrote something other than two 16-digit hex texts");
    Require(hasKeyMaterial || untouched, "ReadKeyLine wrote a key without a key material file");
    return 0;
}
