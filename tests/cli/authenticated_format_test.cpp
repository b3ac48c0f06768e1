/*
 * Runs veskary-cli as a separate program under aes-256-gcm settings and checks its texts, its
 * settings file and its refusals. AesCli points the program at the AES settings, while Cli stays
 * on the fixture's DES settings, so one test can hand a text of one format to the other. Encrypted
 * texts are also opened by a Python script, so that an error shared by the program's own encrypt
 * and decode can't hide.
 */
#include "cli/cli_fixture.h"
#include "support/fault_printers.h"
#include "crypto/deployment_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace veskary::test {
namespace {

using nlohmann::json;

// veskary-cli under settings of format aes-256-gcm, with the test key and
// table, beside the DES test settings of the fixture.
class AuthenticatedCli : public CliTest {
protected:
    AuthenticatedCli() : m_aesSettingsPath((m_dir / "aes.conf").string()) {
        // The mode is then set to 0600, because settings that other users can read draw a warning
        // and AesEncrypt expects an empty stderr.
        WriteFile(m_aesSettingsPath, AesTestSettingsText());
        ::chmod(m_aesSettingsPath.c_str(), 0600);
    }

    ProgramRun AesCli(const std::vector<std::string>& arguments, const std::string& input = "") const {
        auto setup = Setup(input);
        // Replaces just the settings path; the rest of the environment is what Setup gives each
        // run.
        setup.environment["VESKARY_CONFIG"] = m_aesSettingsPath;
        return RunProgram(VESKARY_CLI_PATH, arguments, setup);
    }

    std::string AesEncrypt(const CardInput& card) const {
        const auto run = AesCli({"encrypt"}, card.Text());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Drops the final newline, so that a test can cut, change or join the bare text; a run
        // that printed nothing gives an empty string.
        return run.out.empty() ? std::string() : run.out.substr(0, run.out.size() - 1);
    }

    // The record in order and the name, as Python's cryptography package
    // opens the text.
    static ProgramRun OpenIndependently(const std::string& keyHex, const std::string& text) {
        ProgramSetup setup;
        // Makes Python print the name as UTF-8 whatever the locale, since the expected output is
        // compared byte by byte.
        setup.environment["PYTHONIOENCODING"] = "utf-8";
        return RunProgram(kPython, {kOpenCardText, keyHex, ScrambleTableText(), text}, setup);
    }

    static constexpr char kPython[] = "/usr/bin/python3";
    static constexpr char kOpenCardText[] = VESKARY_SOURCE_DIR "/tests/support/open_card_text.py";

    std::string m_aesSettingsPath;
};

TEST_F(AuthenticatedCli, EncryptWritesATextThatAnIndependentImplementationOpens) {
    // The dashes, the lowercase name and the 13 digits each make the program change its input
    // before it encrypts.
    const CardInput thirteen{"visa", "4222-2222-22222", "07", ValidYear(), "456", "jos\xC3\xA9 q"};
    const auto first = AesEncrypt(thirteen);
    const auto second = AesEncrypt(thirteen);
    // The same card must not give the same text twice: a nonce used again under one key breaks
    // GCM.
    EXPECT_NE(first, second);
    for (const auto& text : {first, second}) {
        const auto opened = OpenIndependently(AesTestKeyHex(), text);
        EXPECT_EQ(opened.status, 0) << opened.err;
        // Reads as 09, type 1 for Visa, the year, 456, month 07, then the 13 digits with three
        // spaces that fill the number to 16. The name comes back in capitals, its accented letter
        // included.
        EXPECT_EQ(opened.out, "091" + ValidYear() + "456074222222222222   \nJOS\xC3\x89 Q\n");
    }
    const auto sixteen = OpenIndependently(AesTestKeyHex(), AesEncrypt(CardInput{}));
    EXPECT_EQ(sixteen.out, "090" + ValidYear() + "123125555555555554444\nPAT SMITH\n");
}

TEST_F(AuthenticatedCli, DecodeReadsItsOwnFormatOnlyAndRefusesAChangedText) {
    const auto aesText = AesEncrypt(CardInput{});
    const auto desText = Encrypt(CardInput{});
    std::string changed = aesText;
    // Picks a digit that is sure to differ, so the text really changes but stays valid hex of the
    // same length.
    changed[40] = changed[40] == '0' ? '1' : '0';
    // Five lines go in: a good text, a DES text, one with a changed digit, one that is a byte (two
    // digits) short, and two good texts run together.
    const auto run = AesCli({"decode"}, aesText + "\n" + desText + "\n" + changed + "\n" +
                                            aesText.substr(0, aesText.size() - 2) + "\n" + aesText + aesText + "\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0].at("number"), "5555555555554444");
    EXPECT_EQ(lines[0].at("name"), "PAT SMITH");
    // A refused line doesn't end the run: each still gets its own result, numbered from 1, and
    // only the exit status tells that some failed.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], (json{{"line", i + 1}, {"error", "not a card text under these settings"}}));
    }
    // Under the DES settings the format-2 text is no card either.
    const auto des = Cli({"decode"}, aesText + "\n");
    EXPECT_EQ(des.status, 1);
    EXPECT_EQ(JsonLines(des.out), (std::vector<json>{{{"line", 1}, {"error", "not a card text under these settings"}}}))
        << des.out;
}

// A database may keep the texts in lowercase, whichever the format.
TEST_F(AuthenticatedCli, DecodeReadsATextInLowercaseAsTheSameText) {
    std::string text = AesEncrypt(CardInput{});
    // The lambda takes unsigned char because tolower is undefined for a negative char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto run = AesCli({"decode"}, text + "\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(JsonLines(run.out).at(0).at("number"), "5555555555554444") << run.out;
}

TEST_F(AuthenticatedCli, InitWritesAnAuthenticatedSettingsFileAndPrintsItsKeyCheckValue) {
    const auto path = m_dir / "new.conf";
    const auto run = Cli({"init", "--format", "aes-256-gcm", "--output", path.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask keeps the set-id and sticky bits too, so the mode must be exactly 0600.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("\nformat = aes-256-gcm\n"), std::string::npos) << text;
    // The format takes no IV from the settings, and the letters may not occur anywhere in the
    // file.
    EXPECT_EQ(text.find("iv"), std::string::npos) << text;
    const auto load = cardtext::DeploymentFromSettings(crypto::ReadDeploymentSettingsFile(path.string()));
    ASSERT_TRUE(load.deployment) << WordsOf(load.fault);
    EXPECT_STREQ(load.deployment->format->Name(), "aes-256-gcm");
    EXPECT_EQ(run.out, path.string() + "\nkey check value: " + load.deployment->format->KeyCheckValue() + "\n");
    const std::string keyLine = "key = ";
    const auto keyAt = text.find(keyLine);
    ASSERT_NE(keyAt, std::string::npos);
    // An AES-256 key has 32 bytes, hence 64 hex digits.
    const auto keyHex = text.substr(keyAt + keyLine.size(), 64);
    // Looking for the first 16 digits alone also catches output that shows only part of the key.
    EXPECT_EQ(run.out.find(keyHex.substr(0, 16)), std::string::npos);

    // The file works end to end, and the text opens independently under its key.
    auto setup = Setup(CardInput{}.Text());
    setup.environment["VESKARY_CONFIG"] = path.string();
    const auto encrypted = RunProgram(VESKARY_CLI_PATH, {"encrypt"}, setup);
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    const auto opened = OpenIndependently(keyHex, encrypted.out.substr(0, encrypted.out.size() - 1));
    EXPECT_EQ(opened.status, 0) << opened.err;

    // An unknown format is a usage error with status 2, unlike the status 1 of a command that is
    // refused.
    EXPECT_EQ(Cli({"init", "--format", "aes-128-gcm", "--output", (m_dir / "x.conf").string()}).status, 2);
}

TEST_F(AuthenticatedCli, KeyFilesNeedADesDeploymentKey) {
    const auto keyFiles = AesCli({"keyfiles", "--index", "0", "--dir", m_dir.path().string()});
    EXPECT_EQ(keyFiles.status, 1);
    EXPECT_NE(keyFiles.err.find("selects format aes-256-gcm"), std::string::npos) << keyFiles.err;
    // The refusal has to come before anything is written.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "VarData.kmd"));
    // The text itself would decode under these settings, so it is the option alone that gets the
    // run refused, with nothing on stdout.
    const auto decode = AesCli({"decode", "--key-files"}, AesEncrypt(CardInput{}) + "\n");
    EXPECT_EQ(decode.status, 1);
    EXPECT_EQ(decode.out, "");
    EXPECT_NE(decode.err.find("--key-files"), std::string::npos) << decode.err;
}

}  // namespace
}  // namespace veskary::test
