#include "crypto/deployment_settings.h"
#include "crypto/trusted_path.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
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

std::string ReasonFor(const std::string& path) {
    const auto load = crypto::ReadDeploymentSettingsFile(path);
    EXPECT_FALSE(load.settings) << path << " was taken";
    return load.reason;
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
    const auto sharedFix = "the folder " + shared.string() +
                           " can be changed by other users, who could swap in their own key; run: chmod go-w " +
                           shared.string();
    EXPECT_EQ(ReasonFor(inShared), inShared + ": " + sharedFix);
    EXPECT_EQ(ReasonFor(belowShared), belowShared + ": " + sharedFix);
    EXPECT_EQ(ReasonFor((dir / "link.conf").string()), (dir / "link.conf").string() + ": " + sharedFix);
    {
        ScopedWorkingDirectory here(below);
        EXPECT_EQ(ReasonFor("veskary.conf"), "veskary.conf: " + sharedFix);
    }
    // Group-writable is as open as world-writable.
    ::chmod(shared.c_str(), 0770);
    EXPECT_EQ(ReasonFor(inShared), inShared + ": " + sharedFix);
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
    EXPECT_NE(ReasonFor(path).find("run: chmod go-w " + sticky.string()), std::string::npos);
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
    EXPECT_EQ(crypto::UntrustedPathReason(path, opened, reader),
              path + ": the folder " + folder.string() + " belongs to another user (uid " +
                  std::to_string(folderStatus.st_uid) +
                  "), who could swap in their own key; keep it in folders of your own");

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
    EXPECT_EQ(ReasonFor(link.string()), link.string() + ": " + link.string() + " belongs to another user (uid 65534) in the shared folder " +
                                            sticky.string() + ", who could swap in their own key; use one of your own");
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
    const auto reason = ReasonFor(link.string());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(reason, link.string() + " is a file of the kernel's proc file system, not a settings file");
    if (fs::exists("/sys/kernel/uevent_seqnum")) {
        EXPECT_EQ(ReasonFor("/sys/kernel/uevent_seqnum"),
                  "/sys/kernel/uevent_seqnum is a file of the kernel's sysfs file system, not a settings file");
    }
}

}  // namespace
}  // namespace veskary::test
