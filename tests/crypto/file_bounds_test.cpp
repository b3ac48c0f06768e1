#include "crypto/deployment_settings.h"
#include "crypto/key_files.h"
#include "support/test_deployment.h"
#include "support/fault_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 64 * 1024;

// text padded with a comment (or, for key material, empty lines after the
// last key line) to exactly size bytes.
std::string PaddedTo(std::string text, std::size_t size, bool asComment) {
    if (asComment) {
        text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
    } else {
        text += std::string(size - text.size(), '\n');
    }
    return text;
}

std::string Private(const fs::path& path, const std::string& content) {
    WriteFile(path, content);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path.string();
}

// Files of at most 64 KiB are read, as the README says: a file of exactly
// 65536 bytes is one, a byte more is refused by name.
TEST(FileBounds, SettingsFilesOfAtMost64KiBAreRead) {
    const TempDir dir;
    for (const std::size_t size : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        const auto path = Private(dir / "veskary.conf", PaddedTo(TestSettingsText(), size, true));
        ASSERT_EQ(fs::file_size(path), size);
        const auto load = crypto::ReadDeploymentSettingsFile(path);
        if (size == kLimit) {
            EXPECT_TRUE(load.settings) << WordsOf(load.fault);
        } else {
            EXPECT_FALSE(load.settings);
            ASSERT_TRUE(load.fault && load.fault->file);
            EXPECT_EQ(*load.fault->file,
                      (crypto::FileFault{.kind = crypto::FileFaultKind::TooLarge, .path = path, .limit = kLimit}));
        }
    }
}

TEST(FileBounds, KeyFilesOfAtMost64KiBAreRead) {
    const TempDir dir;
    crypto::DefaultKey defaults([] { return crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf"); });
    const auto indexPath = (dir / "VarData.ind").string();
    const auto materialPath = (dir / "VarData.kmd").string();
    const auto wrapLine = EncryptOrFail("FEDCBA98765432100123456789ABCDEF", TestKeyHex(), TestIvHex());
    const auto keyLine = EncryptOrFail("A1B2C3D4E5F60000" "0F1E2D3C4B5A0000", "0123456789ABCDEF", "FEDCBA9876543210");
    const std::string material = wrapLine + "\n" + keyLine + "\n";
    const std::string index("\0\0\0\0", 4);
    const struct {
        std::string index, material, tooLarge;
    } cases[] = {
        {index, PaddedTo(material, kLimit, false), ""},
        {PaddedTo(index, kLimit, false), material, ""},
        {index, PaddedTo(material, kLimit + 1, false), materialPath},
        {PaddedTo(index, kLimit + 1, false), material, indexPath},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.index.size()) + " and " + std::to_string(each.material.size()));
        Private(indexPath, each.index);
        Private(materialPath, each.material);
        const auto report = crypto::ReadKeyFiles(defaults, {indexPath.c_str(), materialPath.c_str()});
        if (each.tooLarge.empty()) {
            EXPECT_EQ(report.outcome, crypto::KeyFilesReport::Outcome::Loaded) << WordsOf(report.fault);
        } else {
            EXPECT_EQ(report.outcome, crypto::KeyFilesReport::Outcome::KeyStays);
            const crypto::FileFault tooLarge{.kind = crypto::FileFaultKind::TooLarge,
                                             .path = each.tooLarge,
                                             .role = crypto::kKeyFileRole,
                                             .limit = kLimit};
            EXPECT_EQ(report.fault, crypto::KeyFilesFault{.file = tooLarge});
        }
    }
}

// A link at the user's settings path that leads nowhere is the user's
// settings file gone wrong: reading the system's file instead would encrypt
// under a key the user never chose, so it is refused by name.
TEST(SettingsLookup, ADanglingLinkAtTheUsersPathIsRefusedNotSkipped) {
    const TempDir dir;
    const auto system = Private(dir / "system.conf", TestSettingsText());
    const auto user = dir / "user.conf";
    fs::create_symlink(dir / "missing.conf", user);
    const auto load = crypto::FindDeploymentSettings({user.string(), system});
    EXPECT_FALSE(load.settings);
    EXPECT_EQ(load.path, user.string());
    ASSERT_TRUE(load.fault && load.fault->file);
    EXPECT_EQ(*load.fault->file,
              (crypto::FileFault{.kind = crypto::FileFaultKind::CannotOpen, .path = user.string(), .error = ENOENT}));
}

}  // namespace
}  // namespace veskary::test
