#include "crypto/deployment_settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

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
    EXPECT_EQ(load.settings->key, (std::array<std::uint8_t, 8>{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1}));
    EXPECT_EQ(load.settings->iv, (std::array<std::uint8_t, 8>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(load.settings->scrambleTable, kScrambleTable);
}

TEST(DeploymentSettings, NamesTheFileAndLineOfTheFirstProblem) {
    const std::string key = "key = 133457799BBCDFF1\n";
    const std::string iv = "iv = 0011223344556677\n";
    const std::string table = "scramble = " + ScrambleTableText() + "\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {key + iv + table + "colour = blue\n", "s.conf:4: unknown setting 'colour'"},
        {key + iv + key + table, "s.conf:3: 'key' is given twice (first on line 1)"},
        {"# no equals sign\nkey 133457799BBCDFF1\n", "s.conf:2: expected 'name = value'"},
        {"key = 133457799BBCDFF\n", "s.conf:1: 'key' must be 16 hex digits"},
        {"key = 133457799BBCDFF12\n", "s.conf:1: 'key' must be 16 hex digits"},
        {key + "iv = 00112233445566ZZ\n", "s.conf:2: 'iv' must be 16 hex digits"},
        {key + "iv = 0x11223344556677\n", "s.conf:2: 'iv' must be 16 hex digits"},
        {key + iv + "scramble = 1,2,3\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {key + iv + table.substr(0, table.size() - 1) + ",22\n",
         "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {key + iv + "scramble = 5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,\n",
         "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {key + iv + "scramble = 5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,x\n",
         "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {key + iv + "scramble = 5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,29\n",
         "s.conf:3: 'scramble' holds 29, outside 1..28"},
        {key + iv + "scramble = 5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,0\n",
         "s.conf:3: 'scramble' holds 0, outside 1..28"},
        {key + iv + "scramble = 5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,5\n",
         "s.conf:3: 'scramble' holds 5 twice"},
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

TEST(DeploymentSettings, LooksInTheExplicitPathThenTheUserThenTheSystemFile) {
    {
        ScopedEnv config("VESKARY_CONFIG", "/srv/veskary.conf");
        EXPECT_EQ(DeploymentSettingsCandidates(), std::vector<std::string>{"/srv/veskary.conf"});
    }
    ScopedEnv config("VESKARY_CONFIG", nullptr);
    ScopedEnv home("HOME", "/home/pat");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(DeploymentSettingsCandidates(),
                  (std::vector<std::string>{"/cfg/veskary/veskary.conf", "/etc/veskary/veskary.conf"}));
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(DeploymentSettingsCandidates(),
                  (std::vector<std::string>{"/home/pat/.config/veskary/veskary.conf", "/etc/veskary/veskary.conf"}));
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    EXPECT_EQ(DeploymentSettingsCandidates().front(), "/home/pat/.config/veskary/veskary.conf");
}

TEST(DeploymentSettings, TakesTheUserFileWhenItExists) {
    TempDir dir;
    std::filesystem::create_directories(dir / "veskary");
    WriteFile(dir / "veskary" / "veskary.conf", TestSettingsText());
    ScopedEnv config("VESKARY_CONFIG", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    const auto load = crypto::FindDeploymentSettings();
    ASSERT_TRUE(load.settings) << load.reason;
    EXPECT_EQ(load.settings->scrambleTable, kScrambleTable);
}

TEST(DeploymentSettings, AMissingExplicitFileIsNamedInTheReason) {
    TempDir dir;
    const auto missing = (dir / "absent.conf").string();
    ScopedEnv config("VESKARY_CONFIG", missing.c_str());
    const auto load = crypto::FindDeploymentSettings();
    EXPECT_FALSE(load.settings);
    EXPECT_EQ(load.reason, missing + ": cannot open: No such file or directory");
}

TEST(DeploymentSettings, IsReadOnceEvenWhenThreadsRace) {
    TempDir dir;
    UseTestSettings(dir);
    const crypto::DeploymentSettingsLoad* seen[2] = {};
    std::thread first([&] { seen[0] = &crypto::ProcessDeploymentSettings(); });
    std::thread second([&] { seen[1] = &crypto::ProcessDeploymentSettings(); });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_TRUE(seen[0]->settings) << seen[0]->reason;
    // Later changes to the file do not reach a process that has read it.
    WriteFile(dir / "veskary.conf", "broken\n");
    EXPECT_TRUE(crypto::ProcessDeploymentSettings().settings);
}

}  // namespace
}  // namespace veskary::test
