/*
 * Runs the check command against many settings files and key files and compares its report, as
 * text and as JSON, with what the other commands or independent helpers give. Most tests write a
 * settings file with WritePrivate and pass its path to CheckWith, which sets VESKARY_CONFIG. Tests
 * about key files use Cli instead and place VarData files in the fixture's folder, where the
 * program finds them as ./VarData. Status 0 means that a card can be encrypted, even with
 * warnings; settings that aren't valid give 1.
 */
#include "cli/cli_fixture.h"
#include "crypto/hex_text.h"
#include "support/clerk_account.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Names no format, which the program takes as des-cbc.
std::string SettingsWith(const std::string& keyHex, const std::string& scramble) {
    return "key = " + keyHex + "\niv = " + TestIvHex() + "\nscramble = " + scramble + "\n";
}

// 1,2,...,28: a table under which 16-digit texts read as 13-digit ones too.
std::string IdentityTable() {
    std::string table;
    for (int i = 1; i <= 28; ++i) {
        table += (i == 1 ? "" : ",") + std::to_string(i);
    }
    return table;
}

class Check : public CliTest {
protected:
    // Options go after the word check; stdin is empty, as the command reads its facts from files.
    ProgramRun CheckWith(const std::string& configPath, const std::vector<std::string>& options = {}) const {
        auto setup = Setup("");
        setup.environment["VESKARY_CONFIG"] = configPath;
        std::vector<std::string> arguments{"check"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunProgram(VESKARY_CLI_PATH, arguments, setup);
    }

    // Why decode, which needs the key, refuses the settings at path.
    std::string DecodeRefusal(const std::string& path) const {
        // Decode gets a line of plain hex to work on, but the settings are refused before the text
        // matters.
        auto setup = Setup(std::string(64, 'A') + "\n");
        setup.environment["VESKARY_CONFIG"] = path;
        const auto run = RunProgram(VESKARY_CLI_PATH, {"decode"}, setup);
        EXPECT_EQ(run.status, 1);
        const std::string prefix = "veskary-cli decode: encryption key is not configured: ";
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
        // Leaves the bare reason, without the prefix and the final newline, ready to be looked for
        // in check's report.
        return run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1);
    }

    // The mode is set by chmod after the file is written, so the umask can't narrow it and a test
    // gets exactly the bits it asks for.
    std::string WritePrivate(const std::string& name, const std::string& text, mode_t mode = 0600) const {
        const auto path = m_dir / name;
        WriteFile(path, text);
        ::chmod(path.c_str(), mode);
        return path.string();
    }
};

// Whatever the other commands refuse, check reports with the same reason
// and exit 1.
TEST_F(Check, ReportsEachSettingsFaultThatTheOtherCommandsRefuse) {
    fs::create_directory(m_dir / "directory.conf");
    // Opening a FIFO to read normally waits for a writer, and there is none here: a program that
    // simply opened it would hang rather than report.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.conf").c_str(), 0600), 0);
    // Two of these exist as regular files and still fail: loose.conf has good contents but its
    // group may write it (0620), and table.conf is private but has three numbers in its table.
    const std::vector<std::string> paths = {
        (m_dir / "missing.conf").string(),
        (m_dir / "directory.conf").string(),
        (m_dir / "fifo.conf").string(),
        WritePrivate("loose.conf", TestSettingsText(), 0620),
        WritePrivate("table.conf", SettingsWith(TestKeyHex(), "1,2,3")),
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        // The reason is taken from decode rather than spelled out, so the test holds both commands
        // to one wording, whatever it is.
        const auto reason = DecodeRefusal(path);
        const auto text = CheckWith(path);
        EXPECT_EQ(text.status, 1);
        // Check's finding is its result, so it is looked for on stdout, while decode puts the same
        // reason on stderr.
        EXPECT_NE(text.out.find("\nsettings: not valid: " + reason + "\n"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("\nno card can be encrypted\n"), std::string::npos) << text.out;
        const auto document = CheckWith(path, {"--json"});
        EXPECT_EQ(document.status, 1);
        const auto report = json::parse(document.out);
        EXPECT_EQ(report.at("settings").at("valid"), false);
        EXPECT_EQ(report.at("settings").at("reason"), reason);
        EXPECT_EQ(report.at("can_encrypt"), false);
    }
}

// The value to read to the other party, as openssl computes it, whatever
// the key's parity bits; never the key.
TEST_F(Check, ShowsTheKeyCheckValueOfTheConfiguredKey) {
    struct Case {
        std::string keyHex;
        std::string keyCheckValue;
    };
    // DES leaves the lowest bit of each byte out of the key. The first two keys start with 13 and
    // 12 and have 57 and 56 as their third byte, so they are one key to the cipher and share
    // 948A43.
    const Case cases[] = {
        {"133457799BBCDFF1", "948A43"},
        // The same key with every parity bit flipped.
        {"123456789ABCDEF0", "948A43"},
        {"0123456789ABCDEF", "D5D44F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyHex);
        // Ties the helper to fixed values first; later tests rely on RawKeyCheckValue without such
        // a constant beside it.
        ASSERT_EQ(RawKeyCheckValue(c.keyHex), c.keyCheckValue);
        const auto path = WritePrivate("kcv.conf", SettingsWith(c.keyHex, ScrambleTableText()));
        const auto text = CheckWith(path);
        EXPECT_EQ(text.status, 0) << text.out;
        EXPECT_EQ(text.err, "");
        // The whole output is compared, so a new, missing or reordered line fails here, while the
        // other tests look only for their own part.
        EXPECT_EQ(text.out, "settings looked for: " + path + "\nsettings file: " + path +
                                "\nsettings: valid\nformat: des-cbc\nkey check value: " + c.keyCheckValue +
                                "\nkey files: absent (no ./VarData.kmd); the configured key applies\n"
                                "table: keeps card lengths apart\na card can be encrypted\n");
        const auto document = CheckWith(path, {"--json"});
        EXPECT_EQ(document.status, 0);
        const auto report = json::parse(document.out);
        EXPECT_EQ(report.at("key_check_value"), c.keyCheckValue);
        EXPECT_EQ(report.at("settings").at("path"), path);
        EXPECT_EQ(report.at("key_files").at("outcome"), "absent");
        EXPECT_EQ(report.at("can_encrypt"), true);
        // Neither form of the report may show the key or the IV.
        for (const auto* out : {&text.out, &document.out}) {
            EXPECT_EQ(out->find(c.keyHex), std::string::npos);
            EXPECT_EQ(out->find(TestIvHex()), std::string::npos);
        }
    }
}

TEST_F(Check, PassesOnTheWarningsOfTheOtherCommands) {
    const auto table = IdentityTable();
    // Mode 0644 lets others read but not write: that earns a warning and status 0, where the group
    // write bit of 0620 made the settings invalid.
    const auto path = WritePrivate("open.conf", SettingsWith(TestKeyHex(), table), 0644);
    const auto run = CheckWith(path);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\nwarning: " + path + " can be read by other users; run: chmod 600 " + path + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\ntable: does not keep card lengths apart\nwarning: the table lets MasterCard and "
                           "16-digit Visa texts read as 13-digit Visa texts too"),
              std::string::npos)
        << run.out;
    const auto report = json::parse(CheckWith(path, {"--json"}).out);
    EXPECT_EQ(report.at("settings").at("warning"), path + " can be read by other users; run: chmod 600 " + path);
    EXPECT_EQ(report.at("table").at("keeps_card_lengths_apart"), false);
    // One warning covers both MasterCard and 16-digit Visa texts, so the list has a single entry.
    EXPECT_EQ(report.at("table").at("warnings").size(), 1u);
}

// The cipher takes a weak key; check says what it is, whatever its parity
// bits, and nothing of a key that is not.
TEST_F(Check, WarnsAboutAWeakOrSemiWeakDesKey) {
    // The text form in full; the JSON form holds the same sentence without the leading "warning:
    // ".
    const std::string warning =
        "warning: the key is one of DES's 16 weak or semi-weak keys (encrypting twice under it, or under its "
        "twin, gives the text back); it works, but agree a new one with the reading side (veskary-cli init never "
        "writes one)";
    const struct {
        // The second key is the weak key 1F1F1F1F0E0E0E0E with other parity bits, so it must still
        // be recognised. The fourth differs from the third only in its last byte, 03 for 01, which
        // changes a bit that DES uses, so it is an ordinary key.
        const char* keyHex;
        bool weak;
    } cases[] = {{"0101010101010101", true},
                 {"1E1E1E1E0F0F0F0F", true},
                 {"E001E001F101F101", true},
                 {"E001E001F101F103", false},
                 {TestKeyHex(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyHex);
        const auto path = WritePrivate("weak.conf", SettingsWith(c.keyHex, ScrambleTableText()));
        const auto run = CheckWith(path);
        EXPECT_EQ(run.status, 0) << run.out;
        const auto kcvLine = "\nkey check value: " + RawKeyCheckValue(c.keyHex) + "\n";
        if (c.weak) {
            // The warning must directly follow the key check value that it is about.
            EXPECT_NE(run.out.find(kcvLine + warning + "\n"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find(kcvLine), std::string::npos) << run.out;
            // Rules out every warning, so the file has to be private and its table has to keep
            // card lengths apart.
            EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
        }
        const auto report = json::parse(CheckWith(path, {"--json"}).out);
        EXPECT_EQ(report.contains("key_warning"), c.weak);
        if (c.weak) {
            // Putting the prefix back shows that both forms carry the same words.
            EXPECT_EQ("warning: " + report.at("key_warning").get<std::string>(), warning);
        }
    }
}

// The key the key files select is warned about the same way.
TEST_F(Check, WarnsAboutAWeakKeyTheKeyFilesSelect) {
    const std::string wrapIv = "0011223344556677";
    const std::string wrapKey = "8899AABBCCDDEEFF";
    const std::string weakKey = "1F1F1F1F0E0E0E0E";
    // The index is four bytes, here all zero for index 0. The length is given because a string
    // built from the bare literal would end at its first zero byte.
    WriteFile(m_dir / "VarData.ind", std::string("\0\0\0\0", 4));
    WriteFile(m_dir / "VarData.kmd", EncryptOrFail(wrapIv + wrapKey, TestKeyHex(), TestIvHex()) + "\n" +
                                         EncryptOrFail(wrapIv + weakKey, wrapKey.c_str(), wrapIv.c_str()) + "\n");
    ::chmod((m_dir / "VarData.ind").c_str(), 0600);
    ::chmod((m_dir / "VarData.kmd").c_str(), 0600);
    const auto run = Cli({"check"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("key files key check value: " + RawKeyCheckValue(weakKey) +
                           "\nwarning: the key files' key is one of DES's 16 weak or semi-weak keys (encrypting "
                           "twice under it, or under its twin, gives the text back); it works, but agree new key "
                           "files (veskary-cli keyfiles)\n"),
              std::string::npos)
        << run.out;
    // The two warnings differ right after "the key": the one about the key files goes on with
    // "files' key", so this search finds only a warning about the configured key.
    EXPECT_EQ(run.out.find("warning: the key is"), std::string::npos) << "the configured key is not weak";
    const auto report = json::parse(Cli({"check", "--json"}).out);
    EXPECT_TRUE(report.at("key_files").contains("key_warning"));
    EXPECT_FALSE(report.contains("key_warning"));
}

// What a clerk of a team sees of the file the team shares: root's, its
// group the team's, mode 640.
TEST_F(Check, AClerkInTheTeamChecksARootFileItsGroupMayReadWithoutAWarning) {
    // Lives until the test ends, so the account is there for the whole run below.
    const ClerkAccount clerk;
    if (!clerk.made()) {
        GTEST_SKIP() << "only root can make a clerk account";
    }
    ::chmod(m_dir.path().c_str(), 0755);
    // The folder was opened to 0755 so that the clerk can reach the file inside it; the file
    // itself gives others nothing.
    const auto path = WritePrivate("team.conf", SettingsWith(TestKeyHex(), ScrambleTableText()), 0640);
    // With root as owner and the team as group, the group's read bit is the clerk's only way in.
    // That kind of sharing is intended, unlike the 0644 that draws a warning.
    ASSERT_EQ(::chown(path.c_str(), 0, clerk.teamGid()), 0);
    auto setup = Setup("");
    setup.environment["VESKARY_CONFIG"] = path;
    // Without a login option runuser passes the environment on, so VESKARY_CONFIG still reaches
    // the program.
    const auto run = RunProgram("/usr/sbin/runuser", {"-u", clerk.user(), "--", VESKARY_CLI_PATH, "check"}, setup);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nsettings: valid\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

// The authenticated format carries every number at full length: no table
// can mix lengths there.
TEST_F(Check, WarnsAboutTheTableOnlyWhereTextsHaveNoLength) {
    // The very table that draws a warning under DES, so its silence here is due to the format.
    const auto table = IdentityTable();
    const auto path = WritePrivate(
        "aes.conf", "format = aes-256-gcm\nkey = " + std::string(AesTestKeyHex()) + "\nscramble = " + table + "\n");
    const auto run = CheckWith(path);
    EXPECT_EQ(run.status, 0) << run.out;
    // The report prints the settings path as well, so the file's name must not contain the word
    // either.
    EXPECT_EQ(run.out.find("table"), std::string::npos) << run.out;
    // The member stays in the JSON as null rather than being left out; at would throw if it were
    // missing.
    EXPECT_EQ(json::parse(CheckWith(path, {"--json"}).out).at("table"), nullptr);
}

// The format the settings name, and for aes-256-gcm the AES key check value
// (the first three bytes of the AES-CMAC of a zero block, as openssl's
// CMAC gives it for this key).
TEST_F(Check, ShowsTheFormatAndTheAesKeyCheckValue) {
    const auto path = WritePrivate("aes.conf", AesTestSettingsText());
    const auto run = CheckWith(path);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\nsettings: valid\nformat: aes-256-gcm\nkey check value: " +
                           AesKnownAnswers().keyCheckValue + "\n"),
              std::string::npos)
        << run.out;
    // The check value is shown, but the key it is computed from is not.
    EXPECT_EQ(run.out.find(AesTestKeyHex()), std::string::npos);
    const auto report = json::parse(CheckWith(path, {"--json"}).out);
    EXPECT_EQ(report.at("settings").at("format"), "aes-256-gcm");
    EXPECT_EQ(report.at("key_check_value"), AesKnownAnswers().keyCheckValue);
    EXPECT_EQ(report.at("can_encrypt"), true);
}

// In a folder with key files from veskary-cli keyfiles: the line they
// select, and the key check value of its key.
TEST_F(Check, ShowsTheKeyTheKeyFilesSelect) {
    ASSERT_EQ(Cli({"keyfiles", "--index", "5", "--lines", "10"}).status, 0);
    const auto lines = ReadLines(m_dir / "VarData.kmd");
    // Ten key lines follow the one wrapping line, which makes eleven.
    ASSERT_EQ(lines.size(), 11u);
    const auto wrapping = DecryptOrFail(lines[0], TestKeyHex(), TestIvHex());
    const auto selected = DecryptOrFail(lines[6], wrapping.substr(16).c_str(), wrapping.substr(0, 16).c_str());
    ASSERT_EQ(selected.size(), 32u);
    // The selected text has the same layout, so its key starts at digit 16.
    const auto keyCheckValue = RawKeyCheckValue(selected.substr(16));

    const auto text = Cli({"check"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("\nkey files: loaded: index 5 from ./VarData.ind, line 7 of ./VarData.kmd\n"
                            "key files key check value: " + keyCheckValue + "\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find(selected.substr(16)), std::string::npos);
    const auto report = json::parse(Cli({"check", "--json"}).out);
    EXPECT_EQ(report.at("key_files"), (json{{"index_file", "./VarData.ind"},
                                            {"material_file", "./VarData.kmd"},
                                            {"outcome", "loaded"},
                                            {"key_index", 5},
                                            {"index_from_file", true},
                                            {"key_line", 7},
                                            {"key_check_value", keyCheckValue}}));

    // Without the index, the fallback line, which a ten-line file lacks:
    // its last line stands in, as InitializeCryptoInterface takes it.
    fs::remove(m_dir / "VarData.ind");
    const auto fallback = json::parse(Cli({"check", "--json"}).out).at("key_files");
    EXPECT_EQ(fallback.at("key_index"), 17);
    EXPECT_EQ(fallback.at("index_from_file"), false);
    EXPECT_EQ(fallback.at("key_line"), 11);

    // A damaged file keeps the configured key, and says why.
    WriteFile(m_dir / "VarData.kmd", std::string(64, 'A') + "\n");
    // The line is valid hex but doesn't unwrap. The status stays 0, since cards can still be
    // encrypted under the configured key.
    const auto damaged = Cli({"check"});
    EXPECT_EQ(damaged.status, 0);
    EXPECT_NE(damaged.out.find("\nkey files: not loaded: ./VarData.kmd: line 1 does not unwrap under the deployment "
                               "key; the configured key stays\n"),
              std::string::npos)
        << damaged.out;
}

}  // namespace
}  // namespace veskary::test
