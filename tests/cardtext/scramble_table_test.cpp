/*
 * Checks that the scramble table is read from the settings text, and that a faulty one gives no
 * table but a reason naming the file, the line where there is one, and the fault.
 */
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
    EXPECT_EQ(*load.table, TestScrambleTable());
}

TEST(ScrambleTable, NamesTheFileAndLineOfItsProblem) {
    const std::string head = TestKeyAndIvLines();
    // The test table without its last position, and its first position.
    const std::string& table = ScrambleTableText();
    // Dropping the last number leaves 27, so a row can add one bad entry and still have 28. That
    // way 29, 0 and the repeated first number are refused for their value and not for the count.
    const std::string most = table.substr(0, table.rfind(','));
    const std::string first = table.substr(0, table.find(','));
    struct Case {
        std::string text;
        std::string reason;
    };
    // A missing setting has no line to point at, so those reasons name the file alone.
    const Case cases[] = {
        {head, "s.conf: 'scramble' is missing"},
        {head + "scramble = 1,2,3\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + table + ",22\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",x\n", "s.conf:3: 'scramble' must be 28 comma-separated numbers"},
        {head + "scramble = " + most + ",29\n", "s.conf:3: 'scramble' holds 29, outside 1..28"},
        {head + "scramble = " + most + ",0\n", "s.conf:3: 'scramble' holds 0, outside 1..28"},
        {head + "scramble = " + most + "," + first + "\n", "s.conf:3: 'scramble' holds " + first + " twice"},
        // Without a key there is no card text either.
        {"iv = " + std::string(TestIvHex()) + "\nscramble = " + table + "\n", "s.conf: 'key' is missing"},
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
