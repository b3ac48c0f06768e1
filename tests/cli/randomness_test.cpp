#include "cardtext/scramble_table.h"
#include "cli/cli_fixture.h"
#include "support/fault_printers.h"

#include <gtest/gtest.h>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

std::size_t EntriesOf(const fs::path& dir) {
    if (!fs::exists(dir)) {
        return 0;
    }
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// With the kernel's generator failing, OpenSSL can give no random bytes: a
// key drawn anyway would be zeros or stale memory, so nothing may be written.
TEST_F(CliTest, AFailingRandomGeneratorWritesNoKey) {
    // A program that ignores the failure may draw weak keys from stale bytes
    // for ever: it is killed after a minute.
    const std::vector<std::string> killedAfterAMinute{"-s", "KILL", "60", VESKARY_CLI_PATH};
    const auto conf = m_dir / "site.conf";
    const auto keys = m_dir / "keys";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"init", "--output", conf.string()}, "veskary-cli init: the random generator failed; nothing was written\n"},
        {{"init", "--output", conf.string(), "--format", "aes-256-gcm"},
         "veskary-cli init: the random generator failed; nothing was written\n"},
        {{"keyfiles", "--index", "0", "--dir", keys.string()},
         "veskary-cli keyfiles: the random generator or the cipher failed; nothing was written\n"},
    };
    const auto entriesBefore = EntriesOf(m_dir.path());
    for (const auto& each : cases) {
        SCOPED_TRACE(each.arguments.front());
        auto arguments = killedAfterAMinute;
        arguments.insert(arguments.end(), each.arguments.begin(), each.arguments.end());
        const auto run = CliWithFault("getrandom:error=EIO", arguments, "", "/dev/null", "/usr/bin/timeout");
        if (!run) {
            GTEST_SKIP() << "strace cannot run here";
        }
        EXPECT_EQ(run->status, 1);
        EXPECT_EQ(run->err, each.message);
        EXPECT_EQ(run->out, "");
        EXPECT_EQ(EntriesOf(m_dir.path()), entriesBefore);
        EXPECT_EQ(EntriesOf(keys), 0u);
    }
}

// About two tables in three would let a MasterCard or 16-digit Visa text
// read as a 13-digit one too; init draws until it has one that does not.
TEST_F(CliTest, InitWritesOnlyTablesThatKeepCardLengthsApart) {
    const auto conf = m_dir / "site.conf";
    for (int run = 0; run < 20; ++run) {
        ASSERT_EQ(Cli({"init", "--output", conf.string(), "--force"}).status, 0);
        const auto table = cardtext::ScrambleTableFromSettings(crypto::ReadDeploymentSettingsFile(conf.string()));
        ASSERT_TRUE(table.table) << WordsOf(table.fault);
        EXPECT_TRUE(cardtext::KeepsCardLengthsApart(*table.table)) << ReadFile(conf);
    }
}

}  // namespace
}  // namespace veskary::test
