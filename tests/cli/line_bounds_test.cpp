#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace veskary::test {
namespace {

using nlohmann::json;

// A line of at most 65536 bytes (its line break not counted) is read and
// answered as a text; one byte more is too long, as the README says.
TEST_F(CliTest, DecodeReadsLinesOfAtMost65536Bytes) {
    WriteFile(m_dir / "texts.txt", std::string(65536, 'A') + "\n" + std::string(65537, 'A') + "\n");
    const auto run = Cli({"decode", "texts.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(JsonLines(run.out),
              (std::vector<json>{{{"file", "texts.txt"}, {"line", 1}, {"error", "too long for a card text"}},
                                 {{"file", "texts.txt"}, {"line", 2}, {"error", "line longer than 65536 bytes"}}}));
}

}  // namespace
}  // namespace veskary::test
