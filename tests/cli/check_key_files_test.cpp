#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Key files that are there but give no key are not the same as none: a
// sending program that finds them keeps the configured key, and whoever
// reads the report must see why, in either form.
TEST_F(CliTest, CheckJsonTellsKeyFilesThatDoNotLoadFromAbsentOnes) {
    const auto material = m_dir / "VarData.kmd";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"damaged", [&] { WriteFile(material, std::string(64, 'A') + "\n"); },
         "./VarData.kmd: line 1 does not unwrap under the deployment key"},
        {"empty", [&] { WriteFile(material, ""); }, "./VarData.kmd is empty"},
        {"a directory", [&] { fs::create_directory(material); }, "./VarData.kmd is a directory, not a key file"},
        {"too large", [&] { WriteFile(material, std::string(64 * 1024 + 1, '\n')); },
         "./VarData.kmd is larger than 64 KiB, not a key file"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        fs::remove_all(material);
        each.make();
        if (fs::is_regular_file(material)) {
            fs::permissions(material, fs::perms::owner_read | fs::perms::owner_write);
        }
        const auto run = Cli({"check", "--json"});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto files = json::parse(run.out).at("key_files");
        EXPECT_EQ(files.at("outcome"), "not loaded");
        EXPECT_EQ(files.value("reason", ""), each.reason);
        EXPECT_FALSE(files.contains("key_check_value"));
        EXPECT_NE(Cli({"check"}).out.find("\nkey files: not loaded: " + each.reason + "; the configured key stays\n"),
                  std::string::npos);
    }
    fs::remove_all(material);
    const auto absent = json::parse(Cli({"check", "--json"}).out).at("key_files");
    EXPECT_EQ(absent.at("outcome"), "absent");
    EXPECT_FALSE(absent.contains("reason"));
}

}  // namespace
}  // namespace veskary::test
