#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace veskary::test {
namespace {

// The program's own call that sets the core size limit, failed by strace.
class CoreLimit : public CliTest {
protected:
    // The injection that fails that call and no other, or nothing when
    // strace cannot run here. The C library makes it through prlimit64 (or
    // setrlimit), which a sanitizer's runtime also calls before main, to
    // read limits and to set the same one: the program's is the last to set
    // it, found by its place in a first run's log.
    std::optional<std::string> CoreLimitFault(const std::vector<std::string>& arguments,
                                              const std::string& input) const {
        const auto log = m_dir / "strace.log";
        if (!CliWithFault("", arguments, input, log.string())) {
            return std::nullopt;
        }
        const std::regex call(R"re(^\d+ +(prlimit64|setrlimit)\((.*))re");
        std::map<std::string, int> calls;
        std::optional<std::string> fault;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, call)) {
                continue;
            }
            const int when = ++calls[match[1]];
            if (match[2].str().find("RLIMIT_CORE, {") != std::string::npos) {
                fault = match[1].str() + ":error=EPERM:when=" + std::to_string(when);
            }
        }
        EXPECT_TRUE(fault) << "the core size limit is never set";
        return fault;
    }
};

// A process whose core size limit could not be set to zero would leave card
// data in a crash dump: it says so and does not start.
TEST_F(CoreLimit, ThatCannotBeSetStopsTheProgram) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"check"}, {"encrypt"}}) {
        SCOPED_TRACE(arguments.front());
        const auto input = CardInput().Text();
        const auto fault = CoreLimitFault(arguments, input);
        if (!fault) {
            GTEST_SKIP() << "strace cannot run here";
        }
        const auto run = CliWithFault(*fault, arguments, input);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->status, 1);
        EXPECT_EQ(run->err,
                  "veskary-cli: cannot keep card data out of core dumps and away from other processes (the core file "
                  "size limit cannot be set to 0: Operation not permitted); not starting\n");
        EXPECT_EQ(run->out, "");
    }
}

}  // namespace
}  // namespace veskary::test
