#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace veskary::test {
namespace {

// A process whose core size limit could not be set to zero would leave card
// data in a crash dump: it says so and does not start. (setrlimit is
// prlimit64 in the C library; both are refused.)
TEST_F(CliTest, ACoreLimitThatCannotBeSetStopsTheProgram) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"check"}, {"encrypt"}}) {
        SCOPED_TRACE(arguments.front());
        const auto run = CliWithFault("setrlimit,prlimit64:error=EPERM", arguments, CardInput().Text());
        if (!run) {
            GTEST_SKIP() << "strace cannot run here";
        }
        EXPECT_EQ(run->status, 1);
        EXPECT_EQ(run->err,
                  "veskary-cli: cannot keep card data out of core dumps and away from other processes; not starting\n");
        EXPECT_EQ(run->out, "");
    }
}

}  // namespace
}  // namespace veskary::test
