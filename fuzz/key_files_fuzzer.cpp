// SPDX-License-Identifier: Apache-2.0
// The key file loader on arbitrary bytes in both files: the index is read as
// the file says, and a key line is either taken whole or not at all.
#include "fuzz_support.h"

#include "crypto/key_files.h"
#include "support/test_deployment.h"
#include "crypto/veskary_crypto.h"

#include <filesystem>
#include <string>

namespace {

using veskary::fuzz::Require;

// The first byte says which files exist and how many of the following bytes
// are the index file; the rest is the key material file.
constexpr std::uint8_t kNoIndexFile = 0x80;
constexpr std::uint8_t kNoKeyMaterialFile = 0x40;
constexpr std::uint8_t kIndexLengthMask = 0x3F;

constexpr std::size_t kMaxKeyFileSize = 64 * 1024;
// Where a sending program finds the key files, as ReadKeyFiles reads them.
constexpr const char* kIndexPath = veskary::crypto::kKeyIndexPath.c_str();
constexpr const char* kMaterialPath = veskary::crypto::kKeyMaterialPath.c_str();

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
    using Outcome = veskary::crypto::KeyFilesReport::Outcome;
    const auto report = veskary::crypto::ReadKeyFiles(defaults, {kIndexPath, kMaterialPath});
    Require((report.outcome == Outcome::Absent) == !hasKeyMaterial, "a key material file was taken as absent");
    // A key material file over 64 KiB is refused before the index is read.
    if (hasKeyMaterial && keyMaterial.size() <= kMaxKeyFileSize) {
        const int expectedIndex = ExpectedIndex(hasIndex, index);
        const bool inRange = expectedIndex >= 0 && expectedIndex <= veskary::crypto::kMaxKeyIndex;
        Require(report.indexFromFile == inRange, "the index file was misread");
        Require(report.keyIndex == (inRange ? expectedIndex : veskary::crypto::kFallbackKeyIndex),
                "wrong key index");
    }
    Require(report.materialLine >= 0 && report.materialLine <= report.keyIndex + 2,
            "the report names a line the loader never reads");
    Require((report.outcome == Outcome::KeyStays) == report.fault.has_value(), "a fault without a refusal");
    if (report.outcome == Outcome::Loaded) {
        Require(report.materialLine >= 1, "a key loaded from no line");
    }
    return 0;
}
