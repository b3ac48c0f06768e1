/*
 * Checks where the help text is looked for and what becomes of it on the way to the window.
 * HelpFileFolders gives the search order, ReadHelpText takes the first readable file in that
 * order, and HelpFoldersLine words the same list for the user. The tests build real folders and
 * files, so they also cover line ends and the size limit.
 */
#include "gui/help_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace veskary::gui {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(HelpFileFolders, WorkingDirectoryThenInstalledDataThenProgramFolder) {
    const auto folders = HelpFileFolders("/opt/veskary/bin");
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], ".");
    // Compared in normal form, so the folder may be spelled with a ".." step from the program
    // folder.
    EXPECT_EQ(folders[1].lexically_normal(), "/opt/veskary/share/veskary");
    EXPECT_EQ(folders[2], "/opt/veskary/bin");
}

TEST(ReadHelpText, TakesTheFirstFolderThatHasTheFile) {
    TempDir missing;
    TempDir first;
    TempDir second;
    WriteFile(first / kHelpFileName, "first\n");
    WriteFile(second / kHelpFileName, "second\n");

    EXPECT_EQ(ReadHelpText({missing.path(), first.path(), second.path()}), "first\n");
    // The swapped order shows that position in the list decides, not anything about the folders
    // themselves.
    EXPECT_EQ(ReadHelpText({missing.path(), second.path(), first.path()}), "second\n");
}

TEST(ReadHelpText, LooksInTheWorkingDirectoryThroughDot) {
    TempDir work;
    WriteFile(work / kHelpFileName, "from the working directory\n");
    test::ScopedWorkingDirectory inWork(work.path());

    // The other two folders derived from this path hold no help file, so the text can only come
    // through ".".
    EXPECT_EQ(ReadHelpText(HelpFileFolders("/nonexistent")), "from the working directory\n");
}

TEST(ReadHelpText, SkipsWhatCannotBeReadAsAFile) {
    TempDir folderNamedLikeTheFile;
    // A directory of this name exists but holds no text, so finding the name is not enough to end
    // the search.
    std::filesystem::create_directory(folderNamedLikeTheFile / kHelpFileName);
    TempDir fallback;
    WriteFile(fallback / kHelpFileName, "fallback");

    EXPECT_EQ(ReadHelpText({folderNamedLikeTheFile.path(), fallback.path()}), "fallback");
    EXPECT_EQ(ReadHelpText({folderNamedLikeTheFile.path()}), std::nullopt);
    EXPECT_EQ(ReadHelpText({}), std::nullopt);
}

TEST(ReadHelpText, WindowsLineEndsBecomePlainLineEnds) {
    TempDir dir;
    WriteFile(dir / kHelpFileName, "one\r\ntwo\r\n\r\nlast");

    EXPECT_EQ(ReadHelpText({dir.path()}), "one\ntwo\n\nlast");
}

TEST(ReadHelpText, AHugeFileGivesItsFirstMebibyteInWholeLinesAndSaysSo) {
    TempDir dir;
    const std::string line(99, 'x');
    std::string text;
    // Runs until the text is past the limit, so that the cut must happen.
    while (text.size() <= kHelpTextLimit) {
        text += line + "\r\n";  // 101 bytes, not a divisor of the limit
    }
    WriteFile(dir / kHelpFileName, text);

    const auto shown = ReadHelpText({dir.path()});
    ASSERT_TRUE(shown);
    // With a limit of 1,048,576 bytes, 10,381 lines fill 1,048,481 and the 95 bytes begun of the
    // next line are dropped. Each kept line shrinks from 101 to 100 bytes as its "\r" goes, so the
    // notice starts at 1,038,100.
    const std::size_t wholeLines = kHelpTextLimit / 101;
    EXPECT_EQ(shown->size(), wholeLines * 100 + std::string(kHelpTextCut).size() + 1);
    EXPECT_EQ(shown->substr(0, 101), line + "\nx");
    EXPECT_EQ(shown->substr(wholeLines * 100), std::string(kHelpTextCut) + "\n");
}

TEST(ReadHelpText, AFileOfExactlyTheLimitIsShownWhole) {
    TempDir dir;
    // The text has no line end at all, so cutting it back to whole lines would show at once.
    WriteFile(dir / kHelpFileName, std::string(kHelpTextLimit, 'y'));
    EXPECT_EQ(ReadHelpText({dir.path()}), std::string(kHelpTextLimit, 'y'));
}

TEST(HelpFoldersLine, NamesEachFolderAsAFullPath) {
    TempDir work;
    test::ScopedWorkingDirectory inWork(work.path());
    EXPECT_EQ(HelpFoldersLine({".", "/opt/veskary/bin/../share/veskary", "/opt/veskary/bin"}),
              "Looked in: " + std::filesystem::canonical(work.path()).string() +
                  ", /opt/veskary/share/veskary, /opt/veskary/bin");
}

}  // namespace
}  // namespace veskary::gui
