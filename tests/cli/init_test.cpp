#include "cardtext/card_text_decoder.h"
#include "cli/cli_fixture.h"
#include "crypto/deployment_settings.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "support/generated_cards.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

std::string KeyHexOf(const crypto::DeploymentSettings& settings) {
    std::string hex(16, '\0');
    crypto::BytesToHex(settings.key.data(), settings.key.size(), hex.data());
    return hex;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class Init : public CliTest {
protected:
    // Runs veskary-cli with VESKARY_CONFIG pointing at path, or unset.
    ProgramRun CliWithConfig(const std::vector<std::string>& arguments, const std::optional<std::string>& path,
                             const std::string& input = "") const {
        auto setup = Setup(input);
        setup.environment["VESKARY_CONFIG"] = path;
        return RunProgram(VESKARY_CLI_PATH, arguments, setup);
    }
};

TEST_F(Init, WritesAPrivateSettingsFileThatEncryptAndDecodeUse) {
    const auto path = m_dir / "deploy" / "site" / "veskary.conf";
    const auto run = Cli({"init", "--output", path.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(m_dir / "deploy"), 0700u);
    EXPECT_EQ(ModeOf(m_dir / "deploy" / "site"), 0700u);

    const auto load = crypto::ReadDeploymentSettingsFile(path.string());
    ASSERT_TRUE(load.settings) << load.reason;
    // The path, and the key check value to compare with the reading party,
    // never the key.
    EXPECT_EQ(run.out, path.string() + "\nkey check value: " + RawKeyCheckValue(KeyHexOf(*load.settings)) + "\n");
    EXPECT_EQ(run.out.find(KeyHexOf(*load.settings)), std::string::npos);

    const auto encrypted = CliWithConfig({"encrypt"}, path.string(), CardInput{}.Text());
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_NE(encrypted.out, Cli({"encrypt"}, CardInput{}.Text()).out) << "the test settings were used";
    const auto decoded = CliWithConfig({"decode"}, path.string(), encrypted.out);
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(JsonLines(decoded.out).at(0).at("number"), "5555555555554444");
}

TEST_F(Init, WritesToTheFirstPlaceTheLibraryLooks) {
    const auto configHome = m_dir / "config";
    auto setup = Setup("");
    setup.environment["VESKARY_CONFIG"] = std::nullopt;
    setup.environment["XDG_CONFIG_HOME"] = configHome.string();
    const auto run = RunProgram(VESKARY_CLI_PATH, {"init"}, setup);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto expected = configHome / "veskary" / "veskary.conf";
    EXPECT_EQ(FirstLine(run.out), expected.string());
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(expected.string()).settings);

    const auto named = m_dir / "named.conf";
    EXPECT_EQ(FirstLine(CliWithConfig({"init"}, named.string()).out), named.string());
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(named.string()).settings);
}

TEST_F(Init, ReplacesAnExistingFileOnlyWithForce) {
    const auto path = m_dir / "veskary.conf";
    const auto before = ReadFile(path);
    const auto refused = Cli({"init", "--output", path.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "veskary-cli init: " + path.string() + " already exists; use --force to replace it\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadFile(path), before);

    const auto replaced = Cli({"init", "--output", path.string(), "--force"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ModeOf(path), 0600u);
    const auto load = crypto::ReadDeploymentSettingsFile(path.string());
    ASSERT_TRUE(load.settings) << load.reason;
    EXPECT_NE(KeyHexOf(*load.settings), TestKeyHex());

    // A second new file has its own key and table.
    ASSERT_EQ(Cli({"init", "--output", path.string(), "--force"}).status, 0);
    const auto again = crypto::ReadDeploymentSettingsFile(path.string());
    ASSERT_TRUE(again.settings);
    EXPECT_NE(KeyHexOf(*again.settings), KeyHexOf(*load.settings));
    EXPECT_NE(again.settings->scramble, load.settings->scramble);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Init, AnEmptyOutputPathIsAUsageError) {
    const auto configHome = m_dir / "config";
    auto setup = Setup("");
    setup.environment["XDG_CONFIG_HOME"] = configHome.string();
    const auto before = ReadFile(m_settingsPath);
    const auto run = RunProgram(VESKARY_CLI_PATH, {"init", "--output", "", "--force"}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--output: the path is empty"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(m_settingsPath), before);
    EXPECT_FALSE(fs::exists(configHome));
}

// Failing at any step, init leaves no file, or the old one, and nothing
// beside it; killed, it leaves the old file or a whole new one. (fsync, not
// write: a sanitizer's runtime writes too.)
TEST_F(Init, AFailedWriteLeavesTheFileAbsentOrAsItWas) {
    std::vector<std::string> injections;
    for (const char* call : {"fsync", "linkat", "rename", "unlink"}) {
        for (int when = 1; when <= 4; ++when) {
            for (const char* fault : {"error=EIO", "signal=KILL"}) {
                injections.push_back(std::string(call) + ":" + fault + ":when=" + std::to_string(when));
            }
        }
    }
    const auto path = m_dir / "site.conf";
    const auto entries = [&] { return EntriesBesideLockFiles(); };
    for (const auto& injection : injections) {
        SCOPED_TRACE(injection);
        const auto run = CliWithFault(injection, {"init", "--output", path.string()});
        if (!run) {
            GTEST_SKIP() << "strace cannot run here";
        }
        if (run->status != 0) {
            EXPECT_TRUE(run->status == -1 || !fs::exists(path)) << run->err;
        }
        if (fs::exists(path)) {
            EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(path.string()).settings);
        }
        EXPECT_EQ(entries(), fs::exists(path) ? 2 : 1);
        fs::remove(path);
    }
    ASSERT_EQ(Cli({"init", "--output", path.string()}).status, 0);
    const auto before = ReadFile(path);
    for (const auto& injection : injections) {
        SCOPED_TRACE(injection);
        const auto run = CliWithFault(injection, {"init", "--output", path.string(), "--force"});
        ASSERT_TRUE(run);
        const auto after = ReadFile(path);
        if (run->status > 0) {
            EXPECT_EQ(after, before) << run->err;
            EXPECT_EQ(entries(), 2);
        } else if (run->status == 0) {
            EXPECT_NE(after, before);
            EXPECT_EQ(entries(), 2);
        } else {
            // Killed between naming the new file and putting it in place,
            // it can leave that file beside the old one.
            EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(path.string()).settings);
            EXPECT_LE(entries(), 3);
        }
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            if (entry.path() != path && entry.path() != m_settingsPath) {
                fs::remove(entry.path());
            }
        }
        WriteFile(path, before);
    }
}

// A folder (or anything but a regular file) where the settings file goes is
// refused and left alone, with --force too.
TEST_F(Init, LeavesAFolderInItsPlaceAlone) {
    const auto folder = m_dir / "veskary";
    fs::create_directory(folder);
    WriteFile(folder / "keep", "kept");
    fs::create_symlink(m_settingsPath, m_dir / "link.conf");
    for (const auto& target : {folder, m_dir / "link.conf"}) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(target.string() + (force ? " --force" : ""));
            std::vector<std::string> arguments{"init", "--output", target.string()};
            if (force) {
                arguments.push_back("--force");
            }
            const auto run = Cli(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "veskary-cli init: " + target.string() + " is " +
                                   (target == folder ? "a directory" : "a symbolic link") +
                                   ", not a file to replace; it is left as it is\n");
        }
    }
    EXPECT_EQ(ReadFile(folder / "keep"), "kept");
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.conf"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 3);
}

TEST_F(Init, SaysWhyAFileCannotBeWritten) {
    WriteFile(m_dir / "blocker", "a file, not a folder");
    const auto path = m_dir / "blocker" / "veskary.conf";
    const auto run = Cli({"init", "--output", path.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli init: cannot create " + path.string() + ": Not a directory\n");
}

// Under every table init writes, no MasterCard or 16-digit Visa text, and
// no 13-digit Visa text whose name starts with a letter, reads both ways.
TEST_F(Init, WritesTablesUnderWhichNoLetterNamedCardIsAmbiguous) {
    std::mt19937 random(2026);
    for (int i = 0; i < 20; ++i) {
        const auto path = m_dir / ("site" + std::to_string(i) + ".conf");
        ASSERT_EQ(Cli({"init", "--output", path.string()}).status, 0);
        const auto load = cardtext::DeploymentFromSettings(crypto::ReadDeploymentSettingsFile(path.string()));
        ASSERT_TRUE(load.deployment) << load.reason;
        const auto& deployment = *load.deployment;
        const auto key = cardtext::CipherKeyTextsOf(deployment.settings);
        const cardtext::CardTextDecoder decoder(deployment, DecryptString);
        for (int n = 0; n < 150; ++n) {
            for (const auto kind : {CardKind::MasterCard, CardKind::SixteenDigitVisa, CardKind::ThirteenDigitVisa}) {
                const auto card = RandomCard(random, kind);
                const auto text =
                    EncryptOrFail(cardtext::ScrambleCardRecord(card.record, deployment.table) + card.name,
                                  key.key.c_str(), key.iv.c_str());
                const auto result = decoder.Decode(text);
                ASSERT_TRUE(result.card) << result.error << ": " << card.record << card.name << " under "
                                         << deployment.settings.scramble;
                EXPECT_EQ(result.card->number, card.record.substr(12));
            }
        }
    }
}

}  // namespace
}  // namespace veskary::test
