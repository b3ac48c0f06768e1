/*
 * Checks how veskary-cli treats a settings path it cannot use or should not trust. Both tests
 * point VESKARY_CONFIG at a prepared path, run the program to its end and compare exit status and
 * messages. The first crosses commands with bad paths; the second switches to another user id and
 * varies the owner and mode of the settings file and its folder, so it runs only as root and is
 * skipped otherwise.
 */
#include "cli/cli_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

// Whatever sits where the settings should be, every command that needs the
// key says at once that it is not configured, names the path and what is
// wrong with it, exits 1 and writes nothing.
TEST_F(CliTest, EveryCommandNeedingTheKeySaysWhyItIsNotConfigured) {
    fs::create_directory(m_dir / "directory.conf");
    // The FIFO has no writer, so a program that opened it for a plain blocking read would hang
    // here instead of failing.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.conf").c_str(), 0600), 0);
    struct BadPath {
        std::string path;
        std::string problem;
    };
    const BadPath paths[] = {
        {(m_dir / "missing.conf").string(), ": cannot open: No such file or directory"},
        {(m_dir / "directory.conf").string(), " is a directory, not a settings file"},
        {(m_dir / "fifo.conf").string(), " is a FIFO, not a settings file"},
        {"/dev/zero", " is a device, not a settings file"},
    };
    struct Command {
        std::vector<std::string> arguments;
        std::string input;
        std::string says;
    };
    const Command commands[] = {
        {{"encrypt"}, CardInput{}.Text(), "veskary-cli encrypt: Encryption key is not configured: "},
        {{"decode"}, std::string(64, 'A') + "\n", "veskary-cli decode: encryption key is not configured: "},
        {{"keyfiles", "--index", "3"}, "", "veskary-cli keyfiles: encryption key is not configured: "},
    };
    // Three commands with four paths make twelve runs, each from a fresh Setup in which only the
    // settings path is replaced.
    for (const auto& command : commands) {
        for (const auto& bad : paths) {
            SCOPED_TRACE(command.arguments.front() + " with " + bad.path);
            auto setup = Setup(command.input);
            setup.environment["VESKARY_CONFIG"] = bad.path;
            const auto run = RunProgram(VESKARY_CLI_PATH, command.arguments, setup);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, command.says + bad.path + bad.problem + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(fs::exists(m_dir / "VarData.kmd"));
        }
    }
}

// As another local user meets it: a settings file of their own in a folder
// that anyone can change is refused, naming the folder; in a sticky folder
// it works, while a third user's file there is refused.
TEST_F(CliTest, AnotherUsersSwapThroughAFolderOnTheWayIsRefused) {
    constexpr char kSetpriv[] = "/usr/bin/setpriv";
    // setpriv changes the user and group ids, drops the extra groups and then becomes veskary-cli,
    // so the status and output are those of veskary-cli.
    const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", VESKARY_CLI_PATH};
    const auto runAsNobody = [&](const fs::path& config) {
        auto setup = Setup(CardInput{}.Text());
        setup.environment["VESKARY_CONFIG"] = config.string();
        auto arguments = asNobody;
        arguments.push_back("encrypt");
        return RunProgram(kSetpriv, arguments, setup);
    };
    ::chmod(m_dir.path().c_str(), 0755);
    // The order matters: setpriv is run only if it exists, since RunProgram throws when a program
    // cannot start. The trial with --version finds out whether user nobody can reach and run the
    // binary at all.
    if (::geteuid() != 0 || !fs::exists(kSetpriv) ||
        RunProgram(kSetpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", VESKARY_CLI_PATH, "--version"},
                   Setup(""))
                .status != 0) {
        GTEST_SKIP() << "needs root, setpriv and a veskary-cli that user nobody can run";
    }
    const auto makeSettings = [&](const fs::path& folder, mode_t folderMode, uid_t owner) {
        // The modes are set by chmod because the umask cuts down those given at creation: with a
        // umask of 022, 0777 would end up as 0755.
        fs::create_directory(folder);
        ::chmod(folder.c_str(), folderMode);
        const auto path = folder / "veskary.conf";
        WriteFile(path, TestSettingsText());
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
        return path;
    };
    // The file itself is private and belongs to the user who runs the command, which leaves the
    // folder's mode as the reason to refuse.
    const auto shared = makeSettings(m_dir / "shared", 0777, 65534);
    const auto refused = runAsNobody(shared);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "veskary-cli encrypt: Encryption key is not configured: " + shared.string() +
                               ": the folder " + (m_dir / "shared").string() +
                               " can be changed by other users, who could swap in their own key; run: chmod go-w " +
                               (m_dir / "shared").string() + "\n");
    EXPECT_EQ(refused.out, "");

    // In a sticky folder others may add files but cannot rename or remove this user's file, so it
    // cannot be swapped.
    const auto sticky = makeSettings(m_dir / "sticky", 01777, 65534);
    const auto taken = runAsNobody(sticky);
    EXPECT_EQ(taken.status, 0) << taken.err;
    // The fixture's own run is the reference: the same card must give the same text, whichever
    // user encrypts it.
    EXPECT_EQ(taken.out, Cli({"encrypt"}, CardInput{}.Text()).out);

    // The file passes to a third user, and mode 0644 keeps it readable for nobody, so the refusal
    // is about its owner and not about access.
    ASSERT_EQ(::chown(sticky.c_str(), 65533, 65533), 0);
    ::chmod(sticky.c_str(), 0644);
    const auto third = runAsNobody(sticky);
    EXPECT_EQ(third.status, 1);
    EXPECT_NE(third.err.find(sticky.string() + " belongs to another user (uid 65533)"), std::string::npos)
        << third.err;
}

}  // namespace
}  // namespace veskary::test
