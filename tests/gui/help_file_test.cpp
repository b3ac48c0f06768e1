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
    EXPECT_EQ(ReadHelpText({missing.path(), second.path(), first.path()}), "second\n");
}

TEST(ReadHelpText, LooksInTheWorkingDirectoryThroughDot) {
    TempDir work;
    WriteFile(work / kHelpFileName, "from the working directory\n");
    test::ScopedWorkingDirectory inWork(work.path());

    EXPECT_EQ(ReadHelpText(HelpFileFolders("/nonexistent")), "from the working directory\n");
}

TEST(ReadHelpText, SkipsWhatCannotBeReadAsAFile) {
    TempDir folderNamedLikeTheFile;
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

}  // namespace
}  // namespace veskary::gui
