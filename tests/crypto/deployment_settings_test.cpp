/*
 * Checks how deployment settings are found, read and refused, and the words users get for each
 * fault. Some tests hand text straight to ParseDeploymentSettings under the name s.conf, others
 * put real files with chosen modes and owners before ReadDeploymentSettingsFile, and a third group
 * goes through FindDeploymentSettings and its candidate paths. Each path ends in a load result
 * with either settings or a fault, and a warning may stand beside settings. Faults are compared as
 * values, built by the helpers below, so the wording is pinned mainly in the last test. Tests that
 * need a second user are skipped unless they run as root.
 */
#include "crypto/deployment_settings.h"
#include "support/clerk_account.h"
#include "support/fault_printers.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

namespace veskary::test {
namespace {

using crypto::DeploymentSettingsCandidates;
using crypto::FileFault;
using crypto::FileFaultKind;
using crypto::ParseDeploymentSettings;
using crypto::SettingsFault;
using crypto::SettingsFaultKind;
using Then = crypto::ValueHolds::Then;

// The fault of line of s.conf.
SettingsFault OnLine(int line, SettingsFaultKind kind, std::string setting = {}) {
    // The path is fixed, so a test that compares with this must pass "s.conf" as the name of its
    // text. The setting stays empty for faults that concern a whole line, such as NotNameValue.
    return {.kind = kind, .path = "s.conf", .line = line, .setting = std::move(setting)};
}

// digits is how many the setting needs, while found tells how many were read and what stopped
// them. For example, 16 with {14, Then::Character, "Z"} describes a DES IV that breaks off at its
// fifteenth character.
SettingsFault NotHexDigits(int line, std::string setting, std::size_t digits, crypto::ValueHolds found,
                           bool underAes = false) {
    auto fault = OnLine(line, SettingsFaultKind::NotHexDigits, std::move(setting));
    fault.hexDigits = digits;
    fault.underAes = underAes;
    fault.found = std::move(found);
    return fault;
}

// An absent setting has no line to point at, so line keeps its default and the message names only
// the file.
SettingsFault Missing(std::string setting) {
    return {.kind = SettingsFaultKind::Missing, .path = "s.conf", .setting = std::move(setting)};
}

// The fault of a file that could not be read as settings.
SettingsFault FileFaultOf(FileFault file) {
    // The path must be copied before file is moved from. Initializers in braces run from left to
    // right, which makes this order certain.
    return {.kind = SettingsFaultKind::File, .path = file.path, .file = std::move(file)};
}

// One text mixes CRLF and LF line ends, indentation, spaces around the equals sign, lower-case
// digits and a last line without a line end, since files edited on different systems bring all of
// these.
TEST(DeploymentSettings, ReadsKeyIvAndTableWithCommentsSpacesAndWindowsLineEnds) {
    const auto load = ParseDeploymentSettings(
        "# deployment of the test\r\n\r\n  key=133457799bbcdff1\r\n"
        "iv   =   0011223344556677   \r\n"
        "   # the position table\n"
        "scramble = 5, 12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,21",
        "test.conf");
    ASSERT_TRUE(load.settings) << WordsOf(load.fault);
    // No format line is given, so the key must come out as the DES-CBC alternative of the variant.
    const auto* des = std::get_if<crypto::DesCbcSettingsKey>(&load.settings->key);
    ASSERT_TRUE(des);
    EXPECT_EQ(des->key, (std::array<std::uint8_t, 8>{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1}));
    EXPECT_EQ(des->iv, (std::array<std::uint8_t, 8>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    // The table is kept as written, including the space after "5,"; only the blanks around the
    // whole value are gone.
    EXPECT_EQ(load.settings->scramble, "5, 12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,21");
    // Comments and the blank line count too: comment 1, blank 2, key 3, iv 4, comment 5, table 6.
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
    // Each odd byte sits in a literal of its own, because a \x escape takes in every hex digit
    // that follows and would swallow the start of the key. A '#' counts as a comment only after
    // all 16 digits; in front of them it is reported as a plain character. The two bytes C2 A0 are
    // named as one character, while a lone E9 is shown as a byte.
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
        // Has to be an ASSERT, since the next line dereferences the fault.
        ASSERT_TRUE(load.fault);
        EXPECT_EQ(crypto::SettingsFaultText(*load.fault), "s.conf:1: 'key' must be 16 hex digits; " + c.found);
    }
}

TEST(DeploymentSettings, AcceptsAByteOrderMarkAndLeavesTheTableToTheCardTextFormat) {
    // The three bytes in front are the UTF-8 byte order mark. Were it not skipped, it would become
    // part of the first setting's name and the file would be refused for an unknown setting.
    const auto load = ParseDeploymentSettings("\xEF\xBB\xBF" + TestKeyAndIvLines() + "scramble = not a table\n", "s.conf");
    ASSERT_TRUE(load.settings) << WordsOf(load.fault);
    // The parser passes on a value that is no table at all, so settings that load here can still
    // hold an unusable table.
    EXPECT_EQ(load.settings->scramble, "not a table");
    EXPECT_EQ(load.settings->scrambleLine, 3);
    EXPECT_EQ(load.path, "s.conf");
}

TEST(DeploymentSettings, NamesTheFileAndLineOfTheFirstProblem) {
    const std::string key = "key = " + std::string(TestKeyHex()) + "\n";
    const std::string iv = "iv = " + std::string(TestIvHex()) + "\n";
    const std::string table = "scramble = " + ScrambleTableText() + "\n";
    auto twice = OnLine(3, SettingsFaultKind::GivenTwice, "key");
    twice.firstLine = 1;
    struct Case {
        std::string text;
        SettingsFault fault;
    };
    // Counting goes on past the wanted length, so a key one digit too long is reported with 17
    // digits, not 16. In "0x11223344556677" the leading 0 is a valid digit, which puts the stop at
    // x after 1 digit. An empty text lacks both key and IV, but only the key is named, because a
    // load carries one fault.
    const Case cases[] = {
        {key + iv + table + "colour = blue\n", OnLine(4, SettingsFaultKind::UnknownSetting, "colour")},
        {key + iv + key + table, twice},
        {"# no equals sign\nkey " + std::string(TestKeyHex()) + "\n", OnLine(2, SettingsFaultKind::NotNameValue)},
        {"key = 133457799BBCDFF\n", NotHexDigits(1, "key", 16, {15, Then::End, ""})},
        {"key = 133457799BBCDFF12\n", NotHexDigits(1, "key", 16, {17, Then::End, ""})},
        {key + "iv = 00112233445566ZZ\n", NotHexDigits(2, "iv", 16, {14, Then::Character, "Z"})},
        {key + "iv = 0x11223344556677\n", NotHexDigits(2, "iv", 16, {1, Then::Character, "x"})},
        {key + table, Missing("iv")},
        {"", Missing("key")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseDeploymentSettings(c.text, "s.conf");
        // A fault must leave no half-read settings that a caller could use by mistake.
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.fault, c.fault);
    }
}

TEST(DeploymentSettings, FormatAes256GcmTakesA32ByteKeyAndNoIvWhereverItsLineStands) {
    const std::string aesKey = "603C3641AA3D06DA6625C0F4F4199C3500EF3A15E1B36502FEE4E691B971EB5E";
    // In the second text the key comes before the format. Its 64 digits would be wrong for
    // DES-CBC, so its length can only be judged once the whole text has been read.
    for (const auto& text : {"format = aes-256-gcm\nkey = " + aesKey + "\n", "key=" + aesKey + "\n  format=aes-256-gcm\n"}) {
        SCOPED_TRACE(text);
        const auto load = ParseDeploymentSettings(text, "s.conf");
        ASSERT_TRUE(load.settings) << WordsOf(load.fault);
        const auto* aes = std::get_if<crypto::Aes256GcmSettingsKey>(&load.settings->key);
        ASSERT_TRUE(aes);
        // The first and last pairs of digits, 60 and F4, must land in bytes 0 and 31, which shows
        // that the whole key was decoded in order.
        EXPECT_EQ(aes->key[0], 0x60);
        EXPECT_EQ(aes->key[31], 0xF4);
    }
    // Naming des-cbc must give the same key and IV as naming no format, so that files without a
    // format line keep their meaning.
    const auto des = ParseDeploymentSettings("format = des-cbc\n" + TestSettingsText(), "s.conf");
    const auto unnamed = ParseDeploymentSettings(TestSettingsText(), "s.conf");
    ASSERT_TRUE(des.settings) << WordsOf(des.fault);
    ASSERT_TRUE(unnamed.settings) << WordsOf(unnamed.fault);
    const auto* named = std::get_if<crypto::DesCbcSettingsKey>(&des.settings->key);
    const auto* byDefault = std::get_if<crypto::DesCbcSettingsKey>(&unnamed.settings->key);
    ASSERT_TRUE(named && byDefault);
    EXPECT_EQ(named->key, byDefault->key);
    EXPECT_EQ(named->iv, byDefault->iv);
}

TEST(DeploymentSettings, RefusesAFormatItDoesNotKnowAndKeysOrIvsThatDoNotFitTheFormat) {
    const std::string aesKey = "key = 603C3641AA3D06DA6625C0F4F4199C3500EF3A15E1B36502FEE4E691B971EB5E\n";
    const std::string aes = "format = aes-256-gcm\n";
    // The format line is held to the same rule as the others: a repeat is refused even when it
    // gives the same value.
    auto twice = OnLine(3, SettingsFaultKind::GivenTwice, "format");
    twice.firstLine = 1;
    struct Case {
        std::string text;
        SettingsFault fault;
    };
    const Case cases[] = {
        {"format = aes-128-gcm\n" + aesKey, OnLine(1, SettingsFaultKind::UnknownFormat)},
        {"format = AES-256-GCM\n" + aesKey, OnLine(1, SettingsFaultKind::UnknownFormat)},
        {"format =\n" + aesKey, OnLine(1, SettingsFaultKind::UnknownFormat)},
        {aesKey + "format = aes256gcm\n", OnLine(2, SettingsFaultKind::UnknownFormat)},
        {aes + aesKey + aes, twice},
        {aes + "key = " + TestKeyHex() + "\n", NotHexDigits(2, "key", 64, {16, Then::End, ""}, true)},
        {aes + aesKey.substr(0, aesKey.size() - 2) + "\n", NotHexDigits(2, "key", 64, {63, Then::End, ""}, true)},
        {aesKey + "iv = " + TestIvHex() + "\n" + aes, OnLine(2, SettingsFaultKind::IvUnderAes, "iv")},
        {"format = des-cbc\n" + aesKey, NotHexDigits(2, "key", 16, {64, Then::End, ""})},
        {aes + "scramble = 1\n", Missing("key")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseDeploymentSettings(c.text, "s.conf");
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.fault, c.fault);
    }
}

// The order is what counts here: a path given by VESKARY_CONFIG stands alone, without falling back
// to the system file, and otherwise the user's file comes before the one in /etc.
TEST(DeploymentSettings, LooksInTheExplicitPathThenTheUserThenTheSystemFile) {
    struct Case {
        const char* what;
        // A null pointer stands for a variable that is not set and "" for one that is set but
        // empty; both must lead to the folder under HOME.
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
    // Fixed for all cases, because the last two build their first candidate from it; the real home
    // of whoever runs the test would give other paths.
    ScopedEnv home("HOME", "/home/pat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the values of one case do not decide the candidates of the
        // next.
        ScopedEnv config("VESKARY_CONFIG", c.config);
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(DeploymentSettingsCandidates(), c.candidates);
    }
}

TEST(DeploymentSettings, TakesTheUserFileWhenItExists) {
    TempDir dir;
    std::filesystem::create_directories(dir / "veskary");
    // The mode is then set to 0600 outright, as the umask of the test run could otherwise leave
    // the file readable by everyone and bring the warning that is ruled out below.
    WriteFile(dir / "veskary" / "veskary.conf", TestSettingsText());
    ::chmod((dir / "veskary" / "veskary.conf").c_str(), 0600);
    // Must be unset, since an explicit path would keep the user's file from being looked at.
    ScopedEnv config("VESKARY_CONFIG", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    const auto load = crypto::FindDeploymentSettings();
    ASSERT_TRUE(load.settings) << WordsOf(load.fault);
    EXPECT_EQ(load.settings->scramble, ScrambleTableText());
    EXPECT_EQ(load.warning, std::nullopt);
}

TEST(DeploymentSettings, AUserPathThatIsADirectoryIsReportedNotSkipped) {
    TempDir dir;
    std::filesystem::create_directories(dir / "veskary" / "veskary.conf");
    const auto path = (dir / "veskary" / "veskary.conf").string();
    // The first candidate exists but is unusable, and that ends the search. Going on to /etc would
    // quietly use another key than the user meant, so the result must not depend on whether the
    // system file exists.
    EXPECT_EQ(crypto::FindDeploymentSettings({path, "/etc/veskary/veskary.conf"}).fault,
              FileFaultOf({.kind = FileFaultKind::NotARegularFile, .path = path, .mode = S_IFDIR}));
}

// Whatever sits at the path, the reader answers at once, with flat memory,
// and names the path and what is wrong.
TEST(DeploymentSettings, RefusesWhatIsNotASmallRegularFileOfTheReader) {
    TempDir dir;
    const auto at = [&](const char* name) { return (dir / name).string(); };
    std::filesystem::create_directory(at("directory"));
    // Nobody ever writes to this FIFO, so a reader that opened it in the ordinary blocking way
    // would hang the test here.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    // Written empty and then stretched to 100 MiB, which on most file systems takes hardly any
    // disk space. Its mode is 0600, so size is the only thing wrong with it.
    WriteFile(at("huge"), "");
    std::filesystem::resize_file(at("huge"), 100 * 1024 * 1024);
    ::chmod(at("huge").c_str(), 0600);
    // These two hold valid settings, so only the write bit can be the reason: 0620 gives it to the
    // group, 0602 to everyone else.
    WriteFile(at("group-writable"), TestSettingsText());
    ::chmod(at("group-writable").c_str(), 0620);
    WriteFile(at("world-writable"), TestSettingsText());
    ::chmod(at("world-writable").c_str(), 0602);
    // /dev/zero never ends, so reading until the end of the file would never finish. The limit is
    // 64 * 1024 = 65536 bytes, and the file at "huge" is 1600 times that.
    const FileFault cases[] = {
        {.kind = FileFaultKind::CannotOpen, .path = at("absent"), .error = ENOENT},
        {.kind = FileFaultKind::NotARegularFile, .path = at("directory"), .mode = S_IFDIR},
        {.kind = FileFaultKind::NotARegularFile, .path = at("fifo"), .mode = S_IFIFO},
        {.kind = FileFaultKind::NotARegularFile, .path = "/dev/zero", .mode = S_IFCHR},
        {.kind = FileFaultKind::TooLarge, .path = at("huge"), .limit = 64 * 1024},
        {.kind = FileFaultKind::OthersCanChange, .path = at("group-writable")},
        {.kind = FileFaultKind::OthersCanChange, .path = at("world-writable")},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.path);
        const auto load = crypto::ReadDeploymentSettingsFile(fault.path);
        EXPECT_FALSE(load.settings);
        EXPECT_EQ(load.fault, FileFaultOf(fault));
    }
}

TEST(DeploymentSettings, RefusesAFileOfAnotherUser) {
    // Changing a file's owner takes root, and as root the reader has user id 0, so a file of any
    // other id belongs to somebody else.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    // Good contents and mode 0600 leave the owner as the only reason to refuse.
    WriteFile(path, TestSettingsText());
    ::chmod(path.c_str(), 0600);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const auto load = crypto::ReadDeploymentSettingsFile(path);
    EXPECT_FALSE(load.settings);
    EXPECT_EQ(load.fault, FileFaultOf({.kind = FileFaultKind::BelongsToAnotherUser, .path = path, .owner = 65534}));
}

TEST(DeploymentSettings, AFileOthersCanReadWorksWithAWarningAndALinkToOneWorks) {
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    ::chmod(path.c_str(), 0644);
    std::filesystem::create_symlink(path, dir / "link.conf");
    // Both reads must load with the warning. Through the link, the warning names the path that was
    // asked for and not the file behind it.
    for (const auto& read : {path, (dir / "link.conf").string()}) {
        const auto load = crypto::ReadDeploymentSettingsFile(read);
        ASSERT_TRUE(load.settings) << WordsOf(load.fault);
        EXPECT_EQ(load.warning, (FileFault{.kind = FileFaultKind::OthersCanRead, .path = read}));
    }
}

// A team shares one file through its group: the group may read it, nobody
// but its owner may change it.
TEST(DeploymentSettings, OnlyAFileEveryoneCanReadWarns) {
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    const FileFault warning{.kind = FileFaultKind::OthersCanRead, .path = path};
    // Only the read bit for others, 04 in the last digit, decides the warning: 0640 and 0440 let
    // the group read without one, while 0604 and 0444 warn. None of the modes has a write bit for
    // group or others, as that would be a refusal.
    const struct {
        mode_t mode;
        bool warns;
    } cases[] = {{0600, false}, {0640, false}, {0440, false}, {0400, false}, {0604, true}, {0444, true}};
    for (const auto& c : cases) {
        // The mode appears in decimal in a failure message, so 0600 reads as 384 and 0640 as 416.
        SCOPED_TRACE(c.mode);
        ::chmod(path.c_str(), c.mode);
        const auto load = crypto::ReadDeploymentSettingsFile(path);
        ASSERT_TRUE(load.settings) << WordsOf(load.fault);
        EXPECT_EQ(load.warning, c.warns ? std::optional(warning) : std::nullopt);
    }
}

TEST(DeploymentSettings, AClerkInTheTeamReadsARootFileItsGroupMayReadWithoutAWarning) {
    const ClerkAccount clerk;
    if (!clerk.made()) {
        GTEST_SKIP() << "only root can make a clerk account";
    }
    // The directory is then opened to 0755, because the clerk needs search permission on it to
    // reach the file at all.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto path = (dir / "veskary.conf").string();
    WriteFile(path, TestSettingsText());
    // The file belongs to root and to the team's group, so the clerk can read it only through the
    // group bits. Root as owner is accepted although the clerk is a different user.
    ASSERT_EQ(::chown(path.c_str(), 0, clerk.teamGid()), 0);
    ::chmod(path.c_str(), 0640);
    // Folds settings and warning into one value, so that the comparisons can be made out here and
    // not inside RunAs.
    enum Outcome { kReadWithoutWarning = 0, kReadWithWarning = 1, kRefused = 2 };
    // Reads the file afresh at each call, so the checks below can change the mode in between. The
    // chmod calls stay outside RunAs, since the clerk does not own the file.
    const auto readAsClerk = [&] {
        return clerk.RunAs([&] {
            const auto load = crypto::ReadDeploymentSettingsFile(path);
            // The refusal is tested first, because a load without settings may carry no warning
            // either and would otherwise pass for a good one.
            return !load.settings ? kRefused : !load.warning ? kReadWithoutWarning : kReadWithWarning;
        });
    };
    EXPECT_EQ(readAsClerk(), kReadWithoutWarning);
    // The same file with the team's write bit is one any clerk could swap.
    ::chmod(path.c_str(), 0660);
    EXPECT_EQ(readAsClerk(), kRefused);
    ::chmod(path.c_str(), 0644);
    // Without the group's write bit the file loads again, and the read bit for everyone now brings
    // the warning.
    EXPECT_EQ(readAsClerk(), kReadWithWarning);
}

TEST(DeploymentSettings, AMissingExplicitFileIsNamedInTheReason) {
    TempDir dir;
    // Only the name is made up, no file is created, so opening it fails with ENOENT.
    const auto missing = (dir / "absent.conf").string();
    ScopedEnv config("VESKARY_CONFIG", missing.c_str());
    const auto load = crypto::FindDeploymentSettings();
    EXPECT_FALSE(load.settings);
    // The fault is that of the explicit file and not NoSettingsFile, which shows that no other
    // candidate was tried.
    EXPECT_EQ(load.fault, FileFaultOf({.kind = FileFaultKind::CannotOpen, .path = missing, .error = ENOENT}));
}

// What the console tool, the window and the check report show for each
// fault of the settings, word for word.
TEST(DeploymentSettings, SaysEachFaultInTheWordsUsersRead) {
    // The faults are built by hand, so this test pins wording only; which input leads to which
    // fault is checked in the tests above.
    auto twice = OnLine(3, SettingsFaultKind::GivenTwice, "key");
    twice.firstLine = 1;
    // Has no path or line, since no file was found; the message lists the places that were
    // searched instead.
    const SettingsFault none{.kind = SettingsFaultKind::NoSettingsFile,
                             .lookedFor = {"/cfg/veskary/veskary.conf", "/etc/veskary/veskary.conf"}};
    // Details that change the sentence have a case of their own: a count of one gives "1 hex
    // digit" in the singular, underAes adds the format's name, and a value that simply ends is
    // told by its count without "after". A limit of 64 * 1024 bytes is shown as 64 KiB. Running
    // out of memory has no file to name, so its message starts without a path.
    const struct {
        SettingsFault fault;
        std::string words;
    } cases[] = {
        {OnLine(4, SettingsFaultKind::UnknownSetting, "colour"), "s.conf:4: unknown setting 'colour'"},
        {twice, "s.conf:3: 'key' is given twice (first on line 1)"},
        {OnLine(2, SettingsFaultKind::NotNameValue), "s.conf:2: expected 'name = value'"},
        {OnLine(1, SettingsFaultKind::UnknownFormat), "s.conf:1: 'format' must be des-cbc or aes-256-gcm"},
        {NotHexDigits(2, "iv", 16, {1, Then::Character, "x"}),
         "s.conf:2: 'iv' must be 16 hex digits; found 'x' after 1 hex digit"},
        {NotHexDigits(2, "key", 64, {63, Then::End, ""}, true),
         "s.conf:2: 'key' must be 64 hex digits under format aes-256-gcm; found 63 hex digits"},
        {OnLine(2, SettingsFaultKind::IvUnderAes, "iv"),
         "s.conf:2: 'iv' has no place under format aes-256-gcm: every card text carries a nonce of its own"},
        {Missing("iv"), "s.conf: 'iv' is missing"},
        {OnLine(3, SettingsFaultKind::TableNotTwentyEightNumbers, "scramble"),
         "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {{.kind = SettingsFaultKind::TableOutsideRange, .path = "s.conf", .line = 3, .item = "29"},
         "s.conf:3: 'scramble' holds 29, outside 1..28"},
        {{.kind = SettingsFaultKind::TableHoldsTwice, .path = "s.conf", .line = 3, .item = "5"},
         "s.conf:3: 'scramble' holds 5 twice"},
        {none, "no deployment settings file (looked for /cfg/veskary/veskary.conf and /etc/veskary/veskary.conf)"},
        {{.kind = SettingsFaultKind::OutOfMemory}, "out of memory while reading the deployment settings"},
        {FileFaultOf({.kind = FileFaultKind::CannotOpen, .path = "/a/s.conf", .error = ENOENT}),
         "/a/s.conf: cannot open: No such file or directory"},
        {FileFaultOf({.kind = FileFaultKind::CannotRead, .path = "/a/s.conf", .error = EIO}),
         "/a/s.conf: cannot read: Input/output error"},
        {FileFaultOf({.kind = FileFaultKind::NotARegularFile, .path = "/a/s.conf", .mode = S_IFDIR}),
         "/a/s.conf is a directory, not a settings file"},
        {FileFaultOf({.kind = FileFaultKind::NotARegularFile, .path = "/a/s.conf", .mode = S_IFIFO}),
         "/a/s.conf is a FIFO, not a settings file"},
        {FileFaultOf({.kind = FileFaultKind::NotARegularFile, .path = "/dev/zero", .mode = S_IFCHR}),
         "/dev/zero is a device, not a settings file"},
        {FileFaultOf({.kind = FileFaultKind::TooLarge, .path = "/a/s.conf", .limit = 64 * 1024}),
         "/a/s.conf is larger than 64 KiB, not a settings file"},
        {FileFaultOf({.kind = FileFaultKind::OthersCanChange, .path = "/a/s.conf"}),
         "/a/s.conf can be changed by other users, who could swap in their own key; run: chmod 600 /a/s.conf"},
        {FileFaultOf({.kind = FileFaultKind::BelongsToAnotherUser, .path = "/a/s.conf", .owner = 65534}),
         "/a/s.conf belongs to another user (uid 65534), who could swap in their own key; use a file of your own"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::SettingsFaultText(c.fault), c.words);
    }
    // Being readable by others is a warning beside loaded settings and not a settings fault, so
    // its words are checked through FileFaultText directly.
    EXPECT_EQ(crypto::FileFaultText({.kind = FileFaultKind::OthersCanRead, .path = "/a/s.conf"}),
              "/a/s.conf can be read by other users; run: chmod 600 /a/s.conf");
}

}  // namespace
}  // namespace veskary::test
