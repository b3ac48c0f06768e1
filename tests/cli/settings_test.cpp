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

}  // namespace
}  // namespace veskary::test
