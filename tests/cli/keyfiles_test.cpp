#include "cardtext/card_record.h"
#include "cli/cli_fixture.h"
#include "crypto/key_files.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"

#include <gtest/gtest.h>
#include <sys/stat.h>


namespace veskary::test {
namespace {

namespace fs = std::filesystem;

constexpr char kProbe[] = "0915552022012345555555554444PAT";

bool IsUpperHex(const std::string& text) { return text.find_first_not_of("0123456789ABCDEF") == std::string::npos; }

TEST_F(CliTest, KeyFilesSelectTheIndexedKeyForInitializeCryptoInterface) {
    const auto run = Cli({"keyfiles", "--index", "5", "--lines", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "./VarData.ind\n./VarData.kmd\n");
    EXPECT_EQ(ReadFile(m_dir / "VarData.ind"), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(ModeOf(m_dir / "VarData.ind"), 0600u);
    EXPECT_EQ(ModeOf(m_dir / "VarData.kmd"), 0600u);
    const auto material = ReadFile(m_dir / "VarData.kmd");
    const auto lines = ReadLines(m_dir / "VarData.kmd");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(material.size(), 11u * 65u) << "64 hex digits and a line break each";
    for (const auto& line : lines) {
        EXPECT_TRUE(line.size() == 64 && IsUpperHex(line)) << line;
    }

    // Unwrap line 7 (index 5) by hand: line 1 under the deployment key gives
    // the wrapping IV and key.
    const auto wrapping = DecryptOrFail(lines[0], TestKeyHex(), TestIvHex());
    ASSERT_EQ(wrapping.size(), 32u);
    const auto selected = DecryptOrFail(lines[6], wrapping.substr(16).c_str(), wrapping.substr(0, 16).c_str());
    ASSERT_EQ(selected.size(), 32u);
    const auto iv = selected.substr(0, 16);
    const auto key = selected.substr(16);

    crypto::DefaultKey sender([] { return crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf"); });
    const auto indexPath = (m_dir / "VarData.ind").string();
    const auto materialPath = (m_dir / "VarData.kmd").string();
    crypto::LoadKeyFiles(sender, {indexPath.c_str(), materialPath.c_str()});
    char probe[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof kProbe)];
    ASSERT_EQ(crypto::EncryptText(sender, kProbe, probe, static_cast<int>(std::strlen(kProbe)), nullptr, nullptr),
              VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(probe), EncryptOrFail(kProbe, key.c_str(), iv.c_str()));

    // A sending program that loaded the key files encrypts under that key;
    // decode reads it only when it loads the same files.
    const auto text =
        EncryptOrFail(cardtext::ScrambleCardRecord("090" + ValidYear() + "123125555555555554444", TestScrambleTable()) + "PAT SMITH",
                      key.c_str(), iv.c_str()) +
        "\n";
    const auto withKeyFiles = Cli({"decode", "--key-files"}, text);
    EXPECT_EQ(withKeyFiles.status, 0) << withKeyFiles.err;
    const nlohmann::json card = {{"line", 1},     {"type", "MasterCard"}, {"number", "5555555555554444"},
                                 {"month", "12"}, {"year", ValidYear()},       {"csc", "123"},
                                 {"name", "PAT SMITH"}};
    EXPECT_EQ(JsonLines(withKeyFiles.out), std::vector<nlohmann::json>{card});
    const auto withoutKeyFiles = Cli({"decode"}, text);
    EXPECT_EQ(withoutKeyFiles.status, 1);
    const nlohmann::json failure = {{"line", 1}, {"error", "does not decrypt to a card record"}};
    EXPECT_EQ(JsonLines(withoutKeyFiles.out), std::vector<nlohmann::json>{failure});
}

TEST_F(CliTest, KeyFilesWriteAsManyKeyLinesAsTheLoaderCanReachByDefault) {
    const auto run = Cli({"keyfiles", "--index", "100", "--dir", "keys/site"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "keys/site/VarData.ind\nkeys/site/VarData.kmd\n");
    EXPECT_EQ(ReadLines(m_dir / "keys/site/VarData.kmd").size(), 102u);
    EXPECT_EQ(ReadFile(m_dir / "keys/site/VarData.ind"), std::string("\x64\0\0\0", 4));
    EXPECT_EQ(ModeOf(m_dir / "keys"), 0700u);
}

TEST_F(CliTest, KeyFilesReplaceExistingFilesOnlyWithForce) {
    WriteFile(m_dir / "VarData.kmd", "old material\n");
    const auto refused = Cli({"keyfiles", "--index", "0"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "veskary-cli keyfiles: ./VarData.kmd already exists; use --force to replace it\n");
    EXPECT_EQ(ReadFile(m_dir / "VarData.kmd"), "old material\n");
    EXPECT_FALSE(fs::exists(m_dir / "VarData.ind"));

    ASSERT_EQ(Cli({"keyfiles", "--index", "0", "--force"}).status, 0);
    EXPECT_EQ(ReadLines(m_dir / "VarData.kmd").size(), 102u);
    EXPECT_EQ(ModeOf(m_dir / "VarData.kmd"), 0600u);
}

// The injections that stop keyfiles at each of its steps: every fsync,
// naming and removal, failing or killed. (fsync, not write: a sanitizer's
// runtime writes too.)
std::vector<std::string> EveryStep() {
    std::vector<std::string> injections;
    for (const char* call : {"fsync", "linkat", "unlink"}) {
        for (int when = 1; when <= 6; ++when) {
            for (const char* fault : {"error=EIO", "signal=KILL"}) {
                injections.push_back(std::string(call) + ":" + fault + ":when=" + std::to_string(when));
            }
        }
    }
    return injections;
}

// Failing at any step, keyfiles leaves nothing; killed, it never leaves key
// material without its own index: a reader loads no key from half a pair.
TEST_F(CliTest, KeyFilesAreWholeOrAbsent) {
    for (const auto& injection : EveryStep()) {
        SCOPED_TRACE(injection);
        const auto run = CliWithFault(injection, {"keyfiles", "--index", "1"});
        if (!run) {
            GTEST_SKIP() << "strace cannot run here";
        }
        if (run->status > 0) {
            EXPECT_FALSE(fs::exists(m_dir / "VarData.kmd"));
            EXPECT_FALSE(fs::exists(m_dir / "VarData.ind"));
        } else if (run->status == 0 || fs::exists(m_dir / "VarData.kmd")) {
            // Killed, it may leave an index without material, which is
            // harmless, but never material without its index.
            EXPECT_EQ(ReadFile(m_dir / "VarData.ind"), std::string("\x01\0\0\0", 4));
            EXPECT_EQ(ReadLines(m_dir / "VarData.kmd").size(), 102u);
        }
        fs::remove(m_dir / "VarData.kmd");
        fs::remove(m_dir / "VarData.ind");
        // The settings file and nothing else.
        EXPECT_EQ(EntriesBesideLockFiles(), 1);
    }
}

// A --force that fails at any step leaves the old pair as it was; one that
// is killed leaves the old pair, the new pair, or no key material file
// (the configured key applies). Nothing is left under another name.
TEST_F(CliTest, KeyFilesForceFailedLeavesTheOldPairAndKilledNeverAMixedOne) {
    ASSERT_EQ(Cli({"keyfiles", "--index", "1"}).status, 0);
    const auto oldMaterial = ReadFile(m_dir / "VarData.kmd");
    const std::string oldIndex("\x01\0\0\0", 4);
    const std::string newIndex("\x02\0\0\0", 4);
    for (const auto& injection : EveryStep()) {
        SCOPED_TRACE(injection);
        const auto run = CliWithFault(injection, {"keyfiles", "--index", "2", "--force"});
        if (!run) {
            GTEST_SKIP() << "strace cannot run here";
        }
        const bool hasMaterial = fs::exists(m_dir / "VarData.kmd");
        const auto material = hasMaterial ? ReadFile(m_dir / "VarData.kmd") : std::string();
        const auto index = fs::exists(m_dir / "VarData.ind") ? ReadFile(m_dir / "VarData.ind") : std::string();
        if (run->status == 0) {
            EXPECT_NE(material, oldMaterial);
            EXPECT_EQ(index, newIndex);
        } else if (run->status > 0) {
            EXPECT_EQ(material, oldMaterial) << run->err;
            EXPECT_EQ(index, oldIndex);
            EXPECT_NE(run->err.find("veskary-cli keyfiles: "), std::string::npos);
        } else if (hasMaterial) {
            EXPECT_EQ(index, material == oldMaterial ? oldIndex : newIndex);
        }
        EXPECT_EQ(EntriesBesideLockFiles(), 1 + (index.empty() ? 0 : 1) + (hasMaterial ? 1 : 0));
        WriteFile(m_dir / "VarData.kmd", oldMaterial);
        WriteFile(m_dir / "VarData.ind", oldIndex);
    }
}

// Anything but a regular file where a key file goes is refused and left
// alone, with --force too.
TEST_F(CliTest, KeyFilesLeaveAFolderInTheirPlaceAlone) {
    fs::create_directory(m_dir / "VarData.kmd");
    WriteFile(m_dir / "VarData.kmd" / "keep", "kept");
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        auto arguments = std::vector<std::string>{"keyfiles", "--index", "0"};
        if (force) {
            arguments.push_back("--force");
        }
        const auto run = Cli(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "veskary-cli keyfiles: ./VarData.kmd is a directory, not a file to replace; it is left as it is\n");
        EXPECT_EQ(ReadFile(m_dir / "VarData.kmd" / "keep"), "kept");
        EXPECT_FALSE(fs::exists(m_dir / "VarData.ind"));
    }
}

// A FIFO where a key file goes is never waited on: decode --key-files says
// why it keeps the deployment key and decodes under it.
TEST_F(CliTest, DecodeWithKeyFilesNeverWaitsOnAFifo) {
    const auto text = Encrypt(CardInput{}) + "\n";
    for (const char* fifo : {"VarData.kmd", "VarData.ind"}) {
        SCOPED_TRACE(fifo);
        fs::remove(m_dir / "VarData.kmd");
        fs::remove(m_dir / "VarData.ind");
        if (std::string(fifo) == "VarData.ind") {
            ASSERT_EQ(Cli({"keyfiles", "--index", "0"}).status, 0);
            fs::remove(m_dir / "VarData.ind");
        }
        ASSERT_EQ(::mkfifo((m_dir / fifo).c_str(), 0600), 0);
        const auto run = Cli({"decode", "--key-files"}, text);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(JsonLines(run.out).at(0).at("number"), "5555555555554444");
        EXPECT_EQ(run.err, std::string("veskary-cli decode: warning: the key files do not load: ./") + fifo +
                               " is a FIFO, not a key file; decoding under the configured key\n");
    }
}

TEST_F(CliTest, KeyFilesRejectAnIndexOrLineCountTheLoaderCannotUse) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"keyfiles"}, "--index is required"},
        {{"keyfiles", "--index", "101"}, "101 not in range 0 to 100"},
        {{"keyfiles", "--index", "-5"}, "-5 not in range 0 to 100"},
        {{"keyfiles", "--index", "0", "--lines", "102"}, "102 not in range 1 to 101"},
        {{"keyfiles", "--index", "17", "--lines", "17"},
         "--lines 17 is too few for --index 17, which selects key line 18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(m_dir / "VarData.kmd"));
    }
}

}  // namespace
}  // namespace veskary::test
