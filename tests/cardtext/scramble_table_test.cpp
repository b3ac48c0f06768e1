#include "cardtext/scramble_table.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::test {
namespace {

cardtext::ScrambleTableLoad TableOf(const std::string& text) {
    return cardtext::ScrambleTableFromSettings(crypto::ParseDeploymentSettings(text, "s.conf"));
}

TEST(ScrambleTable, IsTakenFromTheSettings) {
    const auto load = TableOf(TestSettingsText());
    ASSERT_TRUE(load.table) << load.reason;
    EXPECT_EQ(*load.table, kScrambleTable);
}

TEST(ScrambleTable, NamesTheFileAndLineOfItsProblem) {
    const std::string head = "key = 133457799BBCDFF1\niv = 0011223344556677\n";
    const std::string most = "5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {head, "s.conf: 'scramble' is missing"},
        {head + "scramble = 1,2,3\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",21,22\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",x\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",29\n", "s.conf:3: 'scramble' holds 29, outside 1..28"},
        {head + "scramble = " + most + ",0\n", "s.conf:3: 'scramble' holds 0, outside 1..28"},
        {head + "scramble = " + most + ",5\n", "s.conf:3: 'scramble' holds 5 twice"},
        // Without a key there is no card text either.
        {"iv = 0011223344556677\nscramble = " + most + ",21\n", "s.conf: 'key' is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = TableOf(c.text);
        EXPECT_FALSE(load.table);
        EXPECT_EQ(load.reason, c.reason);
    }
}

}  // namespace
}  // namespace veskary::test
