#include "cardtext/card_text_decoder.h"
#include "cli/cli_fixture.h"
#include "crypto/deployment_settings.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "support/fault_printers.h"
#include "support/generated_cards.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

std::string KeyHexOf(const crypto::DeploymentSettings& settings) {
    std::string hex(16, '\0');
    const auto& des = std::get<crypto::DesCbcSettingsKey>(settings.key);
    crypto::BytesToHex(des.key.data(), des.key.size(), hex.data());
    return hex;
}

// Without a newline, find gives npos and substr returns the whole text. It picks the path out of
// init's output, whose second line is the key check value.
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
    ASSERT_TRUE(load.settings) << WordsOf(load.fault);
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

    // With the variable set and no --output, init writes to the path it names, though nothing
    // exists there yet.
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
    ASSERT_TRUE(load.settings) << WordsOf(load.fault);
    EXPECT_NE(KeyHexOf(*load.settings), TestKeyHex());

    // A second new file has its own key and table.
    ASSERT_EQ(Cli({"init", "--output", path.string(), "--force"}).status, 0);
    const auto again = crypto::ReadDeploymentSettingsFile(path.string());
    ASSERT_TRUE(again.settings);
    EXPECT_NE(KeyHexOf(*again.settings), KeyHexOf(*load.settings));
    EXPECT_NE(again.settings->scramble, load.settings->scramble);
    // Nothing is left beside it but the file it replaced.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 2);
}

// A rotation made by mistake is undone by putting the kept file back.
TEST_F(Init, ForceKeepsTheReplacedFileBesideTheNewOneToPutBack) {
    const auto path = m_dir / "veskary.conf";
    const auto old = m_dir / "veskary.conf.old";
    // Shared with a team, the live file may be readable by its group; the
    // copy of a key kept aside is its owner's alone.
    ::chmod(path.c_str(), 0640);
    const auto live = ReadFile(path);
    const auto run = Cli({"init", "--output", path.string(), "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto load = crypto::ReadDeploymentSettingsFile(path.string());
    ASSERT_TRUE(load.settings) << WordsOf(load.fault);
    EXPECT_EQ(run.out, path.string() + "\nkey check value: " + RawKeyCheckValue(KeyHexOf(*load.settings)) +
                           "\nreplaced file kept as: " + old.string() + "\n");
    EXPECT_EQ(ReadFile(old), live);
    EXPECT_EQ(ModeOf(old), 0600u);

    const std::string kept = "replaced settings file: " + old.string() +
                             " (kept by veskary-cli init --force: mv it back to undo the new key, remove it once "
                             "the new key is in use)\n";
    const auto check = CliWithConfig({"check"}, path.string());
    EXPECT_NE(check.out.find("\nsettings file: " + path.string() + "\n" + kept), std::string::npos) << check.out;
    const auto report = nlohmann::json::parse(CliWithConfig({"check", "--json"}, path.string()).out);
    EXPECT_EQ(report.at("settings").at("replaced_file"), old.string());

    // A second rotation keeps the first one's file instead.
    const auto first = ReadFile(path);
    ASSERT_EQ(Cli({"init", "--output", path.string(), "--force"}).status, 0);
    EXPECT_EQ(ReadFile(old), first);

    // A rotation that fails leaves both as they were: its copy goes, and
    // the older copy it stood in for comes back.
    const auto current = ReadFile(path);
    // A full device rather than a closed output, which libfaketime (for
    // runs with the clock years ahead) would fill with a descriptor of its own.
    auto full = Setup("");
    full.outputFile = "/dev/full";
    for (const bool hadOlder : {true, false}) {
        SCOPED_TRACE(hadOlder ? "with an older copy" : "without one");
        if (!hadOlder) {
            fs::remove(old);
        }
        EXPECT_EQ(RunProgram(VESKARY_CLI_PATH, {"init", "--output", path.string(), "--force"}, full).status, 1);
        EXPECT_EQ(ReadFile(path), current);
        EXPECT_EQ(fs::exists(old), hadOlder);
        if (hadOlder) {
            EXPECT_EQ(ReadFile(old), first);
        }
    }
    WriteFile(old, first);

    fs::rename(old, path);
    const auto undone = CliWithConfig({"check"}, path.string());
    EXPECT_NE(undone.out.find("\nkey check value: " + RawKeyCheckValue(KeyHexOf(*load.settings)) + "\n"),
              std::string::npos)
        << undone.out;
    EXPECT_EQ(undone.out.find("replaced"), std::string::npos) << undone.out;
    EXPECT_EQ(nlohmann::json::parse(CliWithConfig({"check", "--json"}, path.string()).out)
                  .at("settings")
                  .at("replaced_file"),
              nullptr);
}

// An older copy is replaced only when it is a file of the user's own: a
// link is never followed, and nothing is written at all.
TEST_F(Init, ForceRefusesWhatIsNotAnOlderCopyOfItsOwnWhereTheCopyGoes) {
    const auto path = m_dir / "veskary.conf";
    const auto old = m_dir / "veskary.conf.old";
    const auto live = ReadFile(path);
    WriteFile(m_dir / "elsewhere", "not to be touched");
    const auto refusedWith = [&](const std::string& what) {
        const auto run = Cli({"init", "--output", path.string(), "--force"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "veskary-cli init: " + old.string() + " is " + what +
                               ", not an older copy to replace; move it away first; nothing was written\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(path), live);
    };
    fs::create_symlink(m_dir / "elsewhere", old);
    refusedWith("a symbolic link");
    EXPECT_EQ(ReadFile(m_dir / "elsewhere"), "not to be touched");
    EXPECT_TRUE(fs::is_symlink(old));
    fs::remove(old);
    fs::create_directory(old);
    refusedWith("a directory");
    fs::remove(old);
    if (::geteuid() == 0) {
        WriteFile(old, "another user's");
        ASSERT_EQ(::chown(old.c_str(), 65534, 65534), 0);
        const auto run = Cli({"init", "--output", path.string(), "--force"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "veskary-cli init: " + old.string() +
                               " belongs to another user (uid 65534), not an older copy of yours to replace; move "
                               "it away first; nothing was written\n");
        EXPECT_EQ(ReadFile(old), "another user's");
    }
}

TEST_F(Init, AnEmptyOutputPathIsAUsageError) {
    const auto configHome = m_dir / "config";
    auto setup = Setup("");
    // If the empty path fell back to a default place, --force would let it overwrite. Either the
    // settings file would change or this folder, which does not exist yet, would appear.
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
        const auto old = m_dir / "site.conf.old";
        if (run->status > 0) {
            // The copy of the replaced file goes with the rest.
            EXPECT_EQ(after, before) << run->err;
            EXPECT_EQ(entries(), 2);
        } else if (run->status == 0) {
            EXPECT_NE(after, before);
            EXPECT_EQ(ReadFile(old), before);
            EXPECT_EQ(entries(), 3);
        } else {
            // Killed between naming the new file and putting it in place,
            // it can leave that file beside the old one and its copy; the
            // live key is in one of them.
            EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(path.string()).settings);
            EXPECT_TRUE(after == before || ReadFile(old) == before);
            EXPECT_LE(entries(), 4);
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
            // The message is the same with and without --force, so it never suggests --force for
            // something that would be refused anyway.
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
    // The parent of this path is a regular file, so the folder cannot be created and the system's
    // own reason must reach the message.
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
        ASSERT_TRUE(load.deployment) << WordsOf(load.fault);
        const auto& deployment = *load.deployment;
        const cardtext::CardTextDecoder decoder(deployment);
        for (int n = 0; n < 150; ++n) {
            for (const auto kind : {CardKind::MasterCard, CardKind::SixteenDigitVisa, CardKind::ThirteenDigitVisa}) {
                const auto card = RandomCard(random, kind);
                std::string text;
                ASSERT_EQ(deployment.format->Seal(card.record, card.name, deployment.table, text), VESKARY_CRYPTO_OK);
                const auto result = decoder.Decode(text);
                ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault) << ": " << card.record << card.name
                                         << " under " << load.path;
                EXPECT_EQ(result.card->number, card.record.substr(12));
            }
        }
    }
}

}  // namespace
}  // namespace veskary::test
