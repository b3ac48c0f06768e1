/*
 * Parses settings text into a scramble table and compares either the table or the exact fault.
 * TableOf joins the parser and the table reader, so a fault may come from the table line or from
 * another setting that is missing. The faults are compared whole, with path, line, setting and
 * item.
 */
#include "cardtext/scramble_table.h"
#include "support/fault_printers.h"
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
    ASSERT_TRUE(load.table) << WordsOf(load.fault);
    EXPECT_EQ(*load.table, TestScrambleTable());
}

TEST(ScrambleTable, NamesTheFileAndLineOfItsProblem) {
    using Kind = crypto::SettingsFaultKind;
    const std::string head = TestKeyAndIvLines();
    // The test table without its last position, and its first position.
    const std::string& table = ScrambleTableText();
    // Holds 27 numbers without a trailing comma, so a case can add a 28th of its own.
    const std::string most = table.substr(0, table.rfind(','));
    const std::string first = table.substr(0, table.find(','));
    const auto onLine3 = [](Kind kind, std::string item = {}) {
        return crypto::SettingsFault{.kind = kind, .path = "s.conf", .line = 3, .setting = "scramble", .item = item};
    };
    struct Case {
        std::string text;
        crypto::SettingsFault fault;
    };
    // The range cases sit just outside 1 to 28, at 0 and 29, and their item names the number.
    // Adding 22 to the full table makes 29 numbers, and a trailing comma leaves the 28th empty.
    const Case cases[] = {
        {head, {.kind = Kind::Missing, .path = "s.conf", .setting = "scramble"}},
        {head + "scramble = 1,2,3\n", onLine3(Kind::TableNotTwentyEightNumbers)},
        {head + "scramble = " + table + ",22\n", onLine3(Kind::TableNotTwentyEightNumbers)},
        {head + "scramble = " + most + ",\n", onLine3(Kind::TableNotTwentyEightNumbers)},
        {head + "scramble = " + most + ",x\n", onLine3(Kind::TableNotTwentyEightNumbers)},
        {head + "scramble = " + most + ",29\n", onLine3(Kind::TableOutsideRange, "29")},
        {head + "scramble = " + most + ",0\n", onLine3(Kind::TableOutsideRange, "0")},
        {head + "scramble = " + most + "," + first + "\n", onLine3(Kind::TableHoldsTwice, first)},
        // Without a key there is no card text either.
        {"iv = " + std::string(TestIvHex()) + "\nscramble = " + table + "\n",
         {.kind = Kind::Missing, .path = "s.conf", .setting = "key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = TableOf(c.text);
        EXPECT_FALSE(load.table);
        EXPECT_EQ(load.fault, c.fault);
    }
}

}  // namespace
}  // namespace veskary::test
