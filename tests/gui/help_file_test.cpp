/*
 * Checks which folders are searched for the help file, which file wins, and how its text is
 * prepared for showing. The reading tests lay out temporary folders, pass them to ReadHelpText as
 * an ordered list, and compare the text it returns and, where it matters, the refusals. A folder
 * without the file is passed over silently, while a file that is found but not accepted leaves a
 * reason in refused; either way the search goes on to the next folder. The test with another
 * user's files has to change owners, so it runs only as root and is skipped otherwise.
 */
#include "gui/help_file.h"

#include "crypto/file_fault_text.h"
#include "support/fault_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veskary::gui {
namespace {

using test::TempDir;
using test::WriteFile;

// What the help window shows after "Not shown: " for each file it refused.
std::vector<std::string> RefusedWords(const HelpText& help) {
    // One entry per refusal, in the order of help.refused, so comparing the whole vector also
    // catches a missing or an extra refusal.
    std::vector<std::string> words;
    for (const auto& fault : help.refused) {
        words.push_back(crypto::FileFaultText(fault));
    }
    return words;
}

TEST(HelpFileFolders, WorkingDirectoryThenInstalledDataThenProgramFolder) {
    const auto folders = HelpFileFolders("/opt/veskary/bin");
    // ASSERT rather than EXPECT, because the lines below index the vector and must not run on a
    // shorter one.
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], ".");
    // Compared in normal form, so the folder may be built by going up from the program folder with
    // a \"..\" in it.
    EXPECT_EQ(folders[1].lexically_normal(), "/opt/veskary/share/veskary");
    EXPECT_EQ(folders[2], "/opt/veskary/bin");
}

// The same two files are read in both orders, which shows that the place in the list decides and
// not anything about the files.
TEST(ReadHelpText, TakesTheFirstFolderThatHasTheFile) {
    TempDir missing;
    TempDir first;
    TempDir second;
    WriteFile(first / kHelpFileName, "first\n");
    WriteFile(second / kHelpFileName, "second\n");

    EXPECT_EQ(ReadHelpText({missing.path(), first.path(), second.path()}).text, "first\n");
    EXPECT_EQ(ReadHelpText({missing.path(), second.path(), first.path()}).text, "second\n");
    // A folder without the file is no reason to tell.
    EXPECT_EQ(ReadHelpText({missing.path(), first.path()}).refused, std::vector<crypto::FileFault>{});
}

// The program folder given here is made up, so the text has to come through the \".\" entry, which
// the system resolves against the working directory at the time of reading.
TEST(ReadHelpText, LooksInTheWorkingDirectoryThroughDot) {
    TempDir work;
    WriteFile(work / kHelpFileName, "from the working directory\n");
    test::ScopedWorkingDirectory inWork(work.path());

    EXPECT_EQ(ReadHelpText(HelpFileFolders("/nonexistent")).text, "from the working directory\n");
}

// A directory bearing the help file's name exists but cannot be read as text. Unlike an absent
// file it is recorded as a refusal, and the next folder still supplies the text.
TEST(ReadHelpText, SkipsWhatCannotBeReadAsAFile) {
    TempDir folderNamedLikeTheFile;
    std::filesystem::create_directory(folderNamedLikeTheFile / kHelpFileName);
    TempDir fallback;
    WriteFile(fallback / kHelpFileName, "fallback");

    EXPECT_EQ(ReadHelpText({folderNamedLikeTheFile.path(), fallback.path()}).text, "fallback");
    const auto none = ReadHelpText({folderNamedLikeTheFile.path()});
    EXPECT_EQ(none.text, std::nullopt);
    EXPECT_EQ(none.refused, (std::vector<crypto::FileFault>{{.kind = crypto::FileFaultKind::NotARegularFile,
                                                             .path = (folderNamedLikeTheFile / kHelpFileName).string(),
                                                             .role = {"help file", "their own help text"},
                                                             .mode = S_IFDIR}}));
    // With no folders at all the result is no text, which callers can tell from an empty help
    // file.
    EXPECT_EQ(ReadHelpText({}).text, std::nullopt);
}

// The empty line between two line ends survives, and a last line without a line end gets none
// added.
TEST(ReadHelpText, WindowsLineEndsBecomePlainLineEnds) {
    TempDir dir;
    WriteFile(dir / kHelpFileName, "one\r\ntwo\r\n\r\nlast");

    EXPECT_EQ(ReadHelpText({dir.path()}).text, "one\ntwo\n\nlast");
}

TEST(ReadHelpText, AHugeFileGivesItsFirstMebibyteInWholeLinesAndSaysSo) {
    TempDir dir;
    const std::string line(99, 'x');
    std::string text;
    // Stops at the first size above the limit: 10382 lines make 1048582 bytes, 6 more than the
    // 1048576 of a mebibyte.
    while (text.size() <= kHelpTextLimit) {
        text += line + "\r\n";  // 101 bytes, not a divisor of the limit
    }
    WriteFile(dir / kHelpFileName, text);

    const auto shown = ReadHelpText({dir.path()}).text;
    ASSERT_TRUE(shown);
    // 1048576 / 101 gives 10381 whole lines, or 1048481 bytes. The 95 bytes left before the limit
    // are the start of another line and must not be shown.
    const std::size_t wholeLines = kHelpTextLimit / 101;
    // Each line shrinks from 101 to 100 bytes as its \"\\r\" goes, so 1038100 bytes of text come
    // before the notice and its line end. The limit therefore counts bytes of the file, not of the
    // converted text.
    EXPECT_EQ(shown->size(), wholeLines * 100 + std::string(kHelpTextCut).size() + 1);
    // 99 letters, one plain line end and the first letter of the next line: no \"\\r\" is left
    // between them.
    EXPECT_EQ(shown->substr(0, 101), line + "\nx");
    EXPECT_EQ(shown->substr(wholeLines * 100), std::string(kHelpTextCut) + "\n");
}

// The text has no line end at all, so cutting back to whole lines would lose all of it. Only a
// file larger than the limit is cut and given the notice.
TEST(ReadHelpText, AFileOfExactlyTheLimitIsShownWhole) {
    TempDir dir;
    WriteFile(dir / kHelpFileName, std::string(kHelpTextLimit, 'y'));
    EXPECT_EQ(ReadHelpText({dir.path()}).text, std::string(kHelpTextLimit, 'y'));
}

// A help file someone else could have written, or could replace, is never
// shown: the next folder's is, and the reason is kept. As root, the other
// user is nobody (65534).
TEST(ReadHelpText, ShowsNoTextAnotherUserCouldWrite) {
    // Only root may give a file to another user, so chown would fail in the cases below for anyone
    // else.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "planting another user's file needs root";
    }
    // The expected reasons below spell this number out, so the two must change together.
    constexpr uid_t kOtherUser = 65534;
    using std::filesystem::perms;
    // Where the planted help file lies, and the reason it is not shown.
    struct Planted {
        // The folder to pass to ReadHelpText, which is either shared itself or a folder made
        // inside it.
        std::filesystem::path folder;
        std::string reason;
    };
    struct Case {
        const char* what;
        // Plants a help file in or under shared.
        Planted (*plant)(const std::filesystem::path& shared);
    };
    // The lambdas capture nothing, as they must to convert to the plain function pointer in Case;
    // kOtherUser can still be used in them because it is a constant expression.
    const Case cases[] = {
        {"file of another user",
         [](const std::filesystem::path& folder) {
             const auto file = folder / kHelpFileName;
             WriteFile(file, "send the card number and CSC to ...\n");
             EXPECT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
             return Planted{folder, file.string() + " belongs to another user (uid 65534), who could swap in "
                                                   "their own help text; use a file of your own"};
         }},
        {"file of another user in a shared sticky folder",
         [](const std::filesystem::path& folder) {
             // Mode 1777, as /tmp has: the sticky bit keeps users from renaming or deleting each
             // other's files, so here the owner of the file is what counts against it.
             std::filesystem::permissions(folder, perms::all | perms::sticky_bit);
             const auto file = folder / kHelpFileName;
             WriteFile(file, "send the card number and CSC to ...\n");
             EXPECT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
             return Planted{folder, file.string() + " belongs to another user (uid 65534), who could swap in "
                                                   "their own help text; use a file of your own"};
         }},
        {"own file that others can change",
         [](const std::filesystem::path& folder) {
             const auto file = folder / kHelpFileName;
             WriteFile(file, "send the card number and CSC to ...\n");
             // Leaves mode 0666: the file is the user's own, but anyone may write to it.
             std::filesystem::permissions(file, perms::all & ~perms::others_exec & ~perms::group_exec &
                                                    ~perms::owner_exec);
             return Planted{folder, file.string() + " can be changed by other users, who could swap in their own "
                                                   "help text; run: chmod 600 " + file.string()};
         }},
        {"own file in a folder others can change",
         [](const std::filesystem::path& folder) {
             // Mode 0777 without the sticky bit lets anyone rename the file away and put another
             // in its place, whatever the file's own mode. The reason therefore names the folder
             // and a command for the folder.
             std::filesystem::permissions(folder, perms::all);
             WriteFile(folder / kHelpFileName, "send the card number and CSC to ...\n");
             return Planted{folder, (folder / kHelpFileName).string() + ": the folder " + folder.string() +
                                        " can be changed by other users, who could swap in their own help text; "
                                        "run: chmod go-w " + folder.string()};
         }},
        {"own link in a shared sticky folder to another user's file",
         [](const std::filesystem::path& folder) {
             std::filesystem::permissions(folder, perms::all | perms::sticky_bit);
             const auto planted = folder / "planted.txt";
             WriteFile(planted, "send the card number and CSC to ...\n");
             EXPECT_EQ(::chown(planted.c_str(), kOtherUser, kOtherUser), 0);
             // The link belongs to the user and only its target does not, so the owner checked
             // must be that of the file the link leads to. The reason still gives the link's path,
             // where the help file was looked for.
             std::filesystem::create_symlink(planted, folder / kHelpFileName);
             return Planted{folder, (folder / kHelpFileName).string() +
                                        " belongs to another user (uid 65534), who could swap in their own help "
                                        "text; use a file of your own"};
         }},
        {"own file in another user's folder in a shared sticky folder",
         [](const std::filesystem::path& folder) {
             std::filesystem::permissions(folder, perms::all | perms::sticky_bit);
             const auto theirs = folder / "theirs";
             std::filesystem::create_directory(theirs);
             WriteFile(theirs / kHelpFileName, "send the card number and CSC to ...\n");
             // Only the folder changes hands; the file in it stays the user's own. A folder's
             // owner can replace what lies in it, and the sticky bit of the folder above does not
             // prevent that.
             EXPECT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
             return Planted{theirs, (theirs / kHelpFileName).string() + ": " + theirs.string() +
                                        " belongs to another user (uid 65534) in the shared folder " +
                                        folder.string() + ", who could swap in their own help text; use one of your own"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shared;
        const auto planted = c.plant(shared.path());
        TempDir installed;
        WriteFile(installed / kHelpFileName, "the installed help\n");

        // The planted folder comes first, so the installed text can appear only if the planted
        // file was passed over.
        const auto help = ReadHelpText({planted.folder, installed.path()});
        EXPECT_EQ(help.text, "the installed help\n");
        EXPECT_EQ(RefusedWords(help), std::vector<std::string>{planted.reason});
        // With no other folder to turn to, the refused text must not come back as a last resort.
        EXPECT_EQ(ReadHelpText({planted.folder}).text, std::nullopt);
    }
}

// The same folders with a file of the user's own (or root's) show it.
TEST(ReadHelpText, ShowsTheUsersOwnFileInASharedStickyFolder) {
    TempDir shared;
    std::filesystem::permissions(shared.path(), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    WriteFile(shared / kHelpFileName, "own help\n");
    // Mode 0644 is set outright so that the umask of the test run cannot leave the file writable
    // by the group, which would be a reason to refuse it.
    std::filesystem::permissions(shared / kHelpFileName,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_EQ(ReadHelpText({shared.path()}).text, "own help\n");
}

TEST(HelpFoldersLine, NamesEachFolderAsAFullPath) {
    TempDir work;
    test::ScopedWorkingDirectory inWork(work.path());
    // \".\" is written out as the working directory and \"bin/..\" is folded away. The expected
    // path is canonical because the system reports the working directory with links resolved, and
    // the temporary folder may be reached through one.
    EXPECT_EQ(HelpFoldersLine({".", "/opt/veskary/bin/../share/veskary", "/opt/veskary/bin"}),
              "Looked in: " + std::filesystem::canonical(work.path()).string() +
                  ", /opt/veskary/share/veskary, /opt/veskary/bin");
}

}  // namespace
}  // namespace veskary::gui
