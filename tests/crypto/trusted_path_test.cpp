#include "crypto/deployment_settings.h"
#include "crypto/trusted_path.h"
#include "support/fault_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

// A settings file of the reader, readable by its owner only.
std::string WriteSettings(const fs::path& path) {
    WriteFile(path, TestSettingsText());
    ::chmod(path.c_str(), 0600);
    return path.string();
}

using crypto::FileFault;
using crypto::FileFaultKind;

// What refused the settings file at path.
std::optional<FileFault> FaultFor(const std::string& path) {
    const auto load = crypto::ReadDeploymentSettingsFile(path);
    EXPECT_FALSE(load.settings) << path << " was taken";
    return load.fault ? load.fault->file : std::nullopt;
}

FileFault FolderOthersCanChange(const std::string& path, const fs::path& folder) {
    return {.kind = FileFaultKind::FolderOthersCanChange, .path = path, .folder = folder.string()};
}

// The folders above a settings file decide as much as the file: whoever can
// change one of them can swap in their own key.
TEST(TrustedPath, RefusesAFileReachedThroughAFolderOthersCanChange) {
    TempDir dir;
    const auto shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0777);
    const auto inShared = WriteSettings(shared / "veskary.conf");
    const auto below = shared / "mine";
    fs::create_directory(below);
    ::chmod(below.c_str(), 0700);
    const auto belowShared = WriteSettings(below / "veskary.conf");
    // A link from a safe folder is followed to where the file is.
    fs::create_symlink(inShared, dir / "link.conf");
    EXPECT_EQ(FaultFor(inShared), FolderOthersCanChange(inShared, shared));
    EXPECT_EQ(FaultFor(belowShared), FolderOthersCanChange(belowShared, shared));
    EXPECT_EQ(FaultFor((dir / "link.conf").string()), FolderOthersCanChange((dir / "link.conf").string(), shared));
    {
        ScopedWorkingDirectory here(below);
        EXPECT_EQ(FaultFor("veskary.conf"), FolderOthersCanChange("veskary.conf", shared));
    }
    // Group-writable is as open as world-writable.
    ::chmod(shared.c_str(), 0770);
    EXPECT_EQ(FaultFor(inShared), FolderOthersCanChange(inShared, shared));
    ::chmod(shared.c_str(), 0755);
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(inShared).settings);
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(belowShared).settings);
}

// Others can replace only their own entries in a sticky folder such as /tmp
// (where the test files live), so the reader's own entry there is safe.
TEST(TrustedPath, TakesTheReadersEntryInAStickyFolder) {
    TempDir dir;
    const auto sticky = dir / "sticky";
    fs::create_directory(sticky);
    ::chmod(sticky.c_str(), 01777);
    const auto path = WriteSettings(sticky / "veskary.conf");
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(path).settings);
    fs::create_directory(sticky / "mine");
    ::chmod((sticky / "mine").c_str(), 0700);
    EXPECT_TRUE(crypto::ReadDeploymentSettingsFile(WriteSettings(sticky / "mine" / "veskary.conf")).settings);
    // Without the sticky bit the same folder is open to all.
    ::chmod(sticky.c_str(), 0777);
    EXPECT_EQ(FaultFor(path), FolderOthersCanChange(path, sticky));
}

// Another user's folder on the way, or another user's link in a sticky
// folder, could be swapped by that user.
TEST(TrustedPath, RefusesAnotherUsersFolderOrLinkOnTheWay) {
    TempDir dir;
    const auto folder = dir / "theirs";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    const auto path = WriteSettings(folder / "veskary.conf");
    struct stat opened {};
    ASSERT_EQ(::stat(path.c_str(), &opened), 0);
    // Root may hand the folder to another user; anyone else tests the same
    // rule by asking as a reader who is neither the owner nor root.
    uid_t reader = ::geteuid();
    if (reader == 0) {
        ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    } else {
        reader = reader + 1;
    }
    struct stat folderStatus {};
    ASSERT_EQ(::stat(folder.c_str(), &folderStatus), 0);
    EXPECT_EQ(crypto::UntrustedPathFault(path, opened, reader),
              (FileFault{.kind = FileFaultKind::FolderOfAnotherUser,
                         .path = path,
                         .owner = folderStatus.st_uid,
                         .folder = folder.string()}));

    if (::geteuid() != 0) {
        return;
    }
    const auto sticky = dir / "sticky";
    fs::create_directory(sticky);
    ::chmod(sticky.c_str(), 01777);
    const auto mine = WriteSettings(dir / "mine.conf");
    const auto link = sticky / "veskary.conf";
    fs::create_symlink(mine, link);
    ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(FaultFor(link.string()), (FileFault{.kind = FileFaultKind::EntryOfAnotherUserInSharedFolder,
                                                  .path = link.string(),
                                                  .owner = kOtherUser,
                                                  .folder = sticky.string(),
                                                  .entry = link.string()}));
}

// A process can put any text into its command line, and a process that is
// not dumpable (or root's) shows it as a file of root: such a file is never
// taken for settings, whoever owns it.
TEST(TrustedPath, RefusesTheKernelsOwnFiles) {
    const std::string settings = TestKeyAndIvLines() + "#";
    char* const arguments[] = {const_cast<char*>(settings.c_str()), const_cast<char*>("30"), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, "/bin/sleep", nullptr, nullptr, arguments, nullptr), 0);
    const auto cmdline = "/proc/" + std::to_string(child) + "/cmdline";
    // The new image's command line shows once exec is done.
    const auto commandLine = [&] { return ReadFile(cmdline); };
    for (int wait = 0; wait < 200 && commandLine().rfind("key", 0) != 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    TempDir dir;
    const auto link = dir / "veskary.conf";
    fs::create_symlink(cmdline, link);
    const auto fault = FaultFor(link.string());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(fault, (FileFault{.kind = FileFaultKind::KernelFile, .path = link.string(), .fileSystem = "proc"}));
    if (fs::exists("/sys/kernel/uevent_seqnum")) {
        EXPECT_EQ(FaultFor("/sys/kernel/uevent_seqnum"),
                  (FileFault{.kind = FileFaultKind::KernelFile,
                             .path = "/sys/kernel/uevent_seqnum",
                             .fileSystem = "sysfs"}));
    }
}

// What a user reads when a file is refused for the way to it, word for
// word: the file, the folder or entry at fault, and how to fix it.
TEST(TrustedPath, SaysEachFaultOfThePathInTheWordsUsersRead) {
    const struct {
        FileFault fault;
        std::string words;
    } cases[] = {
        {FolderOthersCanChange("/s/veskary.conf", "/s"),
         "/s/veskary.conf: the folder /s can be changed by other users, who could swap in their own key; run: chmod "
         "go-w /s"},
        {{.kind = FileFaultKind::FolderOfAnotherUser, .path = "/s/veskary.conf", .owner = 65534, .folder = "/s"},
         "/s/veskary.conf: the folder /s belongs to another user (uid 65534), who could swap in their own key; keep "
         "it in folders of your own"},
        {{.kind = FileFaultKind::EntryOfAnotherUserInSharedFolder,
          .path = "/tmp/veskary.conf",
          .owner = 65534,
          .folder = "/tmp",
          .entry = "/tmp/veskary.conf"},
         "/tmp/veskary.conf: /tmp/veskary.conf belongs to another user (uid 65534) in the shared folder /tmp, who "
         "could swap in their own key; use one of your own"},
        {{.kind = FileFaultKind::CannotCheck, .path = "veskary.conf", .error = ENOENT},
         "veskary.conf: cannot check the working folder: No such file or directory"},
        {{.kind = FileFaultKind::CannotCheck, .path = "/s/veskary.conf", .error = ELOOP, .entry = "/s/loop"},
         "/s/veskary.conf: cannot check /s/loop: Too many levels of symbolic links"},
        {{.kind = FileFaultKind::ReplacedWhileRead, .path = "/s/veskary.conf"},
         "/s/veskary.conf was replaced while it was being read"},
        {{.kind = FileFaultKind::KernelFile, .path = "/s/veskary.conf", .fileSystem = "proc"},
         "/s/veskary.conf is a file of the kernel's proc file system, not a settings file"},
        {{.kind = FileFaultKind::FolderOthersCanChange,
          .path = "/s/VESKHELP.TXT",
          .role = {"help file", "their own help text"},
          .folder = "/s"},
         "/s/VESKHELP.TXT: the folder /s can be changed by other users, who could swap in their own help text; run: "
         "chmod go-w /s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::FileFaultText(c.fault), c.words);
    }
}

}  // namespace
}  // namespace veskary::test
