#include "crypto/deployment_settings.h"
#include "crypto/key_files.h"
#include "support/test_deployment.h"
#include "support/fault_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Run once, just before or just after the file at g_openedPath is next
// opened: the moments a writer swaps files under a reader. The binary's own
// open comes before the C library's for every caller, the readers included.
std::string g_openedPath;
std::function<void()> g_beforeOpen;
std::function<void()> g_afterOpen;

void RunOnce(std::function<void()>& action) {
    if (action) {
        const auto run = std::move(action);
        action = nullptr;
        run();
    }
}

int RealOpen(const char* path, int flags, mode_t mode) {
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    const bool watched = !g_openedPath.empty() && g_openedPath == path;
    if (watched) {
        RunOnce(g_beforeOpen);
    }
    const int fd = real(path, flags, mode);
    if (watched) {
        RunOnce(g_afterOpen);
    }
    return fd;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return RealOpen(path, flags, mode);
}

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

constexpr char kWrapIv[] = "FEDCBA9876543210";
constexpr char kWrapKey[] = "0123456789ABCDEF";

std::string KeyLine(char digit) { return std::string(16, digit) + std::string(14, digit) + "0E"; }

// A key material file whose key lines 2, 3 and 4 hold keys of three digits.
std::string Material(const char (&digits)[4]) {
    std::string text = EncryptOrFail(std::string(kWrapIv) + kWrapKey, TestKeyHex(), TestIvHex()) + "\n";
    for (int line = 0; line < 3; ++line) {
        text += EncryptOrFail(KeyLine(digits[line]), kWrapKey, kWrapIv) + "\n";
    }
    return text;
}

std::string Index(char line) { return {line, '\0', '\0', '\0'}; }

void Put(const fs::path& path, const std::string& text) {
    const auto temporary = path.string() + ".tmp";
    WriteFile(temporary, text);
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write);
    fs::rename(temporary, path);
}

class ReplacedWhileRead : public ::testing::Test {
protected:
    ~ReplacedWhileRead() override {
        g_openedPath.clear();
        g_beforeOpen = nullptr;
        g_afterOpen = nullptr;
    }

    // Swaps the pair for one whose index selects another line of other
    // material, as keyfiles --force does: the material loses its name first.
    void SwapPairBeforeOpening(const fs::path& opened) {
        g_openedPath = opened.string();
        g_beforeOpen = [this] {
            fs::remove(m_material);
            Put(m_index, Index(2));
            Put(m_material, Material("DEF"));
        };
    }

    TempDir m_dir;
    fs::path m_index = m_dir / "VarData.ind";
    fs::path m_material = m_dir / "VarData.kmd";
    std::string m_indexPath = m_index.string();
    std::string m_materialPath = m_material.string();
    crypto::DefaultKey m_key{[] { return crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf"); }};
};

// Pair ABC with index 0 selects key A; pair DEF with index 2 selects F.
// Material ABC read with index 2 would give C, a key of neither pair.
TEST_F(ReplacedWhileRead, AKeyFilePairSwappedBetweenItsTwoReadsIsReadAgain) {
    Put(m_index, Index(0));
    Put(m_material, Material("ABC"));
    SwapPairBeforeOpening(m_index);
    const auto report = crypto::ReadKeyFiles(m_key, {m_indexPath.c_str(), m_materialPath.c_str()});
    ASSERT_EQ(report.outcome, crypto::KeyFilesReport::Outcome::Loaded) << WordsOf(report.fault);
    EXPECT_FALSE(g_beforeOpen) << "the swap never happened";
    EXPECT_EQ(report.key[0], 0xFF) << "key F of the pair that stands, not C of a mixed one";
    EXPECT_EQ(report.materialLine, 4);
}

// A settings file whose name is given to another file while it is read is
// neither file for certain: it is refused, naming it.
TEST_F(ReplacedWhileRead, ASettingsFileReplacedWhileReadIsRefused) {
    const auto path = m_dir / "veskary.conf";
    Put(path, TestSettingsText());
    g_openedPath = path.string();
    g_afterOpen = [&] { Put(path, AesTestSettingsText()); };
    const auto load = crypto::ReadDeploymentSettingsFile(path.string());
    EXPECT_FALSE(g_afterOpen) << "the swap never happened";
    EXPECT_FALSE(load.settings);
    ASSERT_TRUE(load.fault && load.fault->file);
    EXPECT_EQ(*load.fault->file,
              (crypto::FileFault{.kind = crypto::FileFaultKind::ReplacedWhileRead, .path = path.string()}));
    // Once it stands still, it is read.
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(path.string()).settings);
}

}  // namespace
}  // namespace veskary::test
