#include "crypto/deployment_settings.h"
#include "support/clerk_account.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace veskary::test {
namespace {

using crypto::DeploymentSettingsCandidates;
using crypto::ParseDeploymentSettings;

TEST(DeploymentSettings, ReadsKeyIvAndTableWithCommentsSpacesAndWindowsLineEnds) {
    const auto load = ParseDeploymentSettings(
        "# deployment of the test\r\n\r\n  key=133457799bbcdff1\r\n"
        "iv   =   0011223344556677   \r\n"
        "   # the position table\n"
        "scramble = 5, 12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,21",
        "test.conf");
    ASSERT_TRUE(load.settings) << load.reason;
    const auto* des = std::get_if<crypto::DesCbcSettingsKey>(&load.settings->key);
    ASSERT_TRUE(des);
    EXPECT_EQ(des->key, (std::array<std::uint8_t, 8>{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1}));
    EXPECT_EQ(des->iv, (std::array<std::uint8_t, 8>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(load.settings->scramble, "5, 12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,21");
    EXPECT_EQ(load.settings->scrambleLine, 6);
}

// What follows the digits is named by kind and place; no digit of the key
// is ever shown.
TEST(DeploymentSettings, SaysWhatAValueHoldsBesideItsHexDigits) {
    const std::string key = TestKeyHex();
    struct Case {
        std::string value;
        std::string found;
    };
    const Case cases[] = {
        {key + " # old key", "found a comment after 16 hex digits (a comment must stand on a line of its own)"},
        {key + "# old key", "found a comment after 16 hex digits (a comment must stand on a line of its own)"},
        {key + "\xC2\xA0", "found a non-breaking space (UTF-8 C2 A0) after 16 hex digits"},
        {key.substr(0, 8) + " " + key.substr(8), "found a space after 8 hex digits"},
        {key.substr(0, 8) + "\t" + key.substr(8), "found a tab after 8 hex digits"},
        {key.substr(0, 15) + "\x01" + key.substr(15), "found byte 0x01 after 15 hex digits"},
        {key + "\xE9", "found byte 0xE9 after 16 hex digits"},
        {"\xC2\xA0" + key, "found a non-breaking space (UTF-8 C2 A0) after 0 hex digits"},
        {"# " + key, "found '#' after 0 hex digits"},
        {"", "found nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        const auto load = ParseDeploymentSettings("key = " + c.value + "\n", "s.conf");
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.reason, "s.conf:1: 'key' must be 16 hex digits; " + c.found);
    }
}

TEST(DeploymentSettings, AcceptsAByteOrderMarkAndLeavesTheTableToTheCardTextFormat) {
    const auto load = ParseDeploymentSettings("\xEF\xBB\xBF" + TestKeyAndIvLines() + "scramble = not a table\n", "s.conf");
    ASSERT_TRUE(load.settings) << load.reason;
    EXPECT_EQ(load.settings->scramble, "not a table");
    EXPECT_EQ(load.settings->scrambleLine, 3);
    EXPECT_EQ(load.path, "s.conf");
}

TEST(DeploymentSettings, NamesTheFileAndLineOfTheFirstProblem) {
    const std::string key = "key = " + std::string(TestKeyHex()) + "\n";
    const std::string iv = "iv = " + std::string(TestIvHex()) + "\n";
    const std::string table = "scramble = " + ScrambleTableText() + "\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {key + iv + table + "colour = blue\n", "s.conf:4: unknown setting 'colour'"},
        {key + iv + key + table, "s.conf:3: 'key' is given twice (first on line 1)"},
        {"# no equals sign\nkey " + std::string(TestKeyHex()) + "\n", "s.conf:2: expected 'name = value'"},
        {"key = 133457799BBCDFF\n", "s.conf:1: 'key' must be 16 hex digits; found 15 hex digits"},
        {"key = 133457799BBCDFF12\n", "s.conf:1: 'key' must be 16 hex digits; found 17 hex digits"},
        {key + "iv = 00112233445566ZZ\n", "s.conf:2: 'iv' must be 16 hex digits; found 'Z' after 14 hex digits"},
        {key + "iv = 0x11223344556677\n", "s.conf:2: 'iv' must be 16 hex digits; found 'x' after 1 hex digit"},
        {key + table, "s.conf: 'iv' is missing"},
        {"", "s.conf: 'key' is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseDeploymentSettings(c.text, "s.conf");
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.reason, c.reason);
    }
}

TEST(DeploymentSettings, FormatAes256GcmTakesA32ByteKeyAndNoIvWhereverItsLineStands) {
    const std::string aesKey = "603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4";
    for (const auto& text : {"format = aes-256-gcm\nkey = " + aesKey + "\n", "key=" + aesKey + "\n  format=aes-256-gcm\n"}) {
        SCOPED_TRACE(text);
        const auto load = ParseDeploymentSettings(text, "s.conf");
        ASSERT_TRUE(load.settings) << load.reason;
        const auto* aes = std::get_if<crypto::Aes256GcmSettingsKey>(&load.settings->key);
        ASSERT_TRUE(aes);
        EXPECT_EQ(aes->key[0], 0x60);
        EXPECT_EQ(aes->key[31], 0xF4);
    }
    const auto des = ParseDeploymentSettings("format = des-cbc\n" + TestSettingsText(), "s.conf");
    const auto unnamed = ParseDeploymentSettings(TestSettingsText(), "s.conf");
    ASSERT_TRUE(des.settings) << des.reason;
    ASSERT_TRUE(unnamed.settings) << unnamed.reason;
    const auto* named = std::get_if<crypto::DesCbcSettingsKey>(&des.settings->key);
    const auto* byDefault = std::get_if<crypto::DesCbcSettingsKey>(&unnamed.settings->key);
    ASSERT_TRUE(named && byDefault);
    EXPECT_EQ(named->key, byDefault->key);
    EXPECT_EQ(named->iv, byDefault->iv);
}

TEST(DeploymentSettings, RefusesAFormatItDoesNotKnowAndKeysOrIvsThatDoNotFitTheFormat) {
    const std::string aesKey = "key = 603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4\n";
    const std::string aes = "format = aes-256-gcm\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"format = aes-128-gcm\n" + aesKey, "s.conf:1: 'format' must be des-cbc or aes-256-gcm"},
        {"format = AES-256-GCM\n" + aesKey, "s.conf:1: 'format' must be des-cbc or aes-256-gcm"},
        {"format =\n" + aesKey, "s.conf:1: 'format' must be des-cbc or aes-256-gcm"},
        {aesKey + "format = aes256gcm\n", "s.conf:2: 'format' must be des-cbc or aes-256-gcm"},
        {aes + aesKey + aes, "s.conf:3: 'format' is given twice (first on line 1)"},
        {aes + "key = " + TestKeyHex() + "\n",
         "s.conf:2: 'key' must be 64 hex digits under format aes-256-gcm; found 16 hex digits"},
        {aes + aesKey.substr(0, aesKey.size() - 2) + "\n",
         "s.conf:2: 'key' must be 64 hex digits under format aes-256-gcm; found 63 hex digits"},
        {aesKey + "iv = " + TestIvHex() + "\n" + aes,
         "s.conf:2: 'iv' has no place under format aes-256-gcm: every card text carries a nonce of its own"},
        {"format = des-cbc\n" + aesKey, "s.conf:2: 'key' must be 16 hex digits; found 64 hex digits"},
        {aes + "scramble = 1\n", "s.conf: 'key' is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseDeploymentSettings(c.text, "s.conf");
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.reason, c.reason);
    }
}

TEST(DeploymentSettings, LooksInTheExplicitPathThenTheUserThenTheSystemFile) {
    struct Case {
        const char* what;
        const char* config;
        const char* configHome;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"VESKARY_CONFIG alone", "/srv/veskary.conf", "/cfg", {"/srv/veskary.conf"}},
        {"XDG_CONFIG_HOME", nullptr, "/cfg", {"/cfg/veskary/veskary.conf", "/etc/veskary/veskary.conf"}},
        {"HOME without XDG_CONFIG_HOME",
         nullptr,
         nullptr,
         {"/home/pat/.config/veskary/veskary.conf", "/etc/veskary/veskary.conf"}},
        {"HOME with an empty XDG_CONFIG_HOME",
         nullptr,
         "",
         {"/home/pat/.config/veskary/veskary.conf", "/etc/veskary/veskary.conf"}},
    };
    ScopedEnv home("HOME", "/home/pat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv config("VESKARY_CONFIG", c.config);
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(DeploymentSettingsCandidates(), c.candidates);
    }
}

TEST(DeploymentSettings, TakesTheUserFileWhenItExists) {
    TempDir dir;
    std::filesystem::create_directories(dir / "veskary");
    WriteFile(dir / "veskary" / "veskary.conf", TestSettingsText());
    ::chmod((dir / "veskary" / "veskary.conf").c_str(), 0600);
    ScopedEnv config("VESKARY_CONFIG", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    const auto load = crypto::FindDeploymentSettings();
    ASSERT_TRUE(load.settings) << load.reason;
    EXPECT_EQ(load.settings->scramble, ScrambleTableText());
    EXPECT_EQ(load.warning, "");
}

TEST(DeploymentSettings, AUserPathThatIsADirectoryIsReportedNotSkipped) {
    TempDir dir;
    std::filesystem::create_directories(dir / "veskary" / "veskary.conf");
    const auto path = (dir / "veskary" / "veskary.conf").string();
    EXPECT_EQ(crypto::FindDeploymentSettings({path, "/etc/veskary/veskary.conf"}).reason,
              path + " is a directory, not a settings file");
}

// Whatever sits at the path, the reader answers at once, with flat memory,
// and names the path and what is wrong.
TEST(DeploymentSettings, RefusesWhatIsNotASmallRegularFileOfTheReader) {
    TempDir dir;
    const auto at = [&](const char* name) { return (dir / name).string(); };
    std::filesystem::create_directory(at("directory"));
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    WriteFile(at("huge"), "");
    std::filesystem::resize_file(at("huge"), 100 * 1024 * 1024);
    ::chmod(at("huge").c_str(), 0600);
    WriteFile(at("group-writable"), TestSettingsText());
    ::chmod(at("group-writable").c_str(), 0620);
    WriteFile(at("world-writable"), TestSettingsText());
    ::chmod(at("world-writable").c_str(), 0602);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {at("absent"), at("absent") + ": cannot open: No such file or directory"},
        {at("directory"), at("directory") + " is a directory, not a settings file"},
        {at("fifo"), at("fifo") + " is a FIFO, not a settings file"},
        {"/dev/zero", "/dev/zero is a device, not a settings file"},
        {at("huge"), at("huge") + " is larger than 64 KiB, not a settings file"},
        {at("group-writable"), at("group-writable") +
                                   " can be changed by other users, who could swap in their own key; run: chmod 600 " +
                                   at("group-writable")},
        {at("world-writable"), at("world-writable") +
                                   " can be changed by other users, who could swap in their own key; run: chmod 600 " +
                                   at("world-writable")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto load = crypto::ReadDeploymentSettingsFile(c.path);
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.reason, c.reason);
    }
}

TEST(DeploymentSettings, RefusesAFileOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    ::chmod(path.c_str(), 0600);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const auto load = crypto::ReadDeploymentSettingsFile(path);
    EXPECT_FALSE(load.settings);
    EXPECT_EQ(load.reason,
              path + " belongs to another user (uid 65534), who could swap in their own key; use a file of your own");
}

TEST(DeploymentSettings, AFileOthersCanReadWorksWithAWarningAndALinkToOneWorks) {
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    ::chmod(path.c_str(), 0644);
    std::filesystem::create_symlink(path, dir / "link.conf");
    for (const auto& read : {path, (dir / "link.conf").string()}) {
        const auto load = crypto::ReadDeploymentSettingsFile(read);
        ASSERT_TRUE(load.settings) << load.reason;
        EXPECT_EQ(load.warning, read + " can be read by other users; run: chmod 600 " + read);
    }
}

// A team shares one file through its group: the group may read it, nobody
// but its owner may change it.
TEST(DeploymentSettings, OnlyAFileEveryoneCanReadWarns) {
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    const std::string warning = path + " can be read by other users; run: chmod 600 " + path;
    const struct {
        mode_t mode;
        bool warns;
    } cases[] = {{0600, false}, {0640, false}, {0440, false}, {0400, false}, {0604, true}, {0444, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ::chmod(path.c_str(), c.mode);
        const auto load = crypto::ReadDeploymentSettingsFile(path);
        ASSERT_TRUE(load.settings) << load.reason;
        EXPECT_EQ(load.warning, c.warns ? warning : "");
    }
}

TEST(DeploymentSettings, AClerkInTheTeamReadsARootFileItsGroupMayReadWithoutAWarning) {
    const ClerkAccount clerk;
    if (!clerk.made()) {
        GTEST_SKIP() << "only root can make a clerk account";
    }
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    ASSERT_EQ(::chown(path.c_str(), 0, clerk.teamGid()), 0);
    ::chmod(path.c_str(), 0640);
    enum Outcome { kReadWithoutWarning = 0, kReadWithWarning = 1, kRefused = 2 };
    const auto readAsClerk = [&] {
        return clerk.RunAs([&] {
            const auto load = crypto::ReadDeploymentSettingsFile(path);
            return !load.settings ? kRefused : load.warning.empty() ? kReadWithoutWarning : kReadWithWarning;
        });
    };
    EXPECT_EQ(readAsClerk(), kReadWithoutWarning);
    // The same file with the team's write bit is one any clerk could swap.
    ::chmod(path.c_str(), 0660);
    EXPECT_EQ(readAsClerk(), kRefused);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readAsClerk(), kReadWithWarning);
}

TEST(DeploymentSettings, AMissingExplicitFileIsNamedInTheReason) {
    TempDir dir;
    const auto missing = (dir / "absent.conf").string();
    ScopedEnv config("VESKARY_CONFIG", missing.c_str());
    const auto load = crypto::FindDeploymentSettings();
    EXPECT_FALSE(load.settings);
    EXPECT_EQ(load.reason, missing + ": cannot open: No such file or directory");
}

}  // namespace
}  // namespace veskary::test
