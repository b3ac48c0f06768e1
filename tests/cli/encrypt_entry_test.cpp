// The console tool's encrypt run in this process, on a date the test fixes:
// the shared table of entries, and everything that depends on the day.
#include "cardentry/card_entry_seal.h"
#include "cli/console_encrypt.h"
#include "cli/line_reader.h"
#include "support/entry_cases.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <variant>

namespace veskary::test {
namespace {

struct EncryptRun {
    // Starts at a value that no test here expects, so a run that never set it cannot pass as a
    // success or a refusal.
    int status = -1;
    std::string out;
    std::string err;
};

// Lines for encrypt, as a user would write them.
std::string EntryLines(const std::string& type, const std::string& number, const std::string& month,
                       const std::string& year, const std::string& csc, const std::string& name) {
    return "type=" + type + "\nnumber=" + number + "\nmonth=" + month + "\nyear=" + year + "\ncsc=" + csc +
           "\nname=" + name + "\n";
}

// Writes a row of the shared table as input; any type other than Visa becomes "mastercard".
std::string EntryLines(const EntryCase& c) {
    return EntryLines(c.type == cardtext::CardType::Visa ? "visa" : "mastercard", c.number, c.month, c.year, c.csc,
                      c.name);
}

class EncryptOnADay : public ::testing::Test {
protected:
    EncryptOnADay() : m_settings("VESKARY_CONFIG", WriteTestSettings(m_dir).c_str()) {}

    // Runs the command in this process and collects its status and both streams. The date is a
    // parameter, so the real clock cannot change what a case expects.
    EncryptRun Encrypt(const std::string& input, cardentry::CalendarDate today) const {
        const auto path = m_dir / "input";
        WriteFile(path, input);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this method
        // must return a run.
        EXPECT_GE(fd, 0);
        cli::LineReader reader(fd);
        std::ostringstream out;
        std::ostringstream err;
        EncryptRun run;
        run.status = cli::EncryptEntry(reader, fd, out, err, today);
        ::close(fd);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // Declared before m_settings, whose initializer writes the settings file into this folder;
    // members are built in this order and destroyed in reverse.
    TempDir m_dir;
    ScopedEnv m_settings;
};

TEST_F(EncryptOnADay, GivesEachSharedEntryItsMessageOrTheCardText) {
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.what);
        const auto run = Encrypt(EntryLines(c), kEntryCasesToday);
        if (c.fault) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "veskary-cli encrypt: " + c.message + "\n");
            EXPECT_EQ(run.out, "");
            continue;
        }
        // The expected text comes from sealing the same entry on the same day, so the comparison
        // relies on equal input giving equal text.
        const auto sealed =
            cardentry::SealCardEntry(CardEntryOf(c), TestDeployment(), kEntryCasesToday);
        // Stops the test here on a refusal, because std::get below would throw on the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<std::string>(sealed));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::get<std::string>(sealed) + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(EncryptOnADay, SaysACardThatExpiredLastMonthIsExpired) {
    // A card is good through its own month: in March 2027, 02/2027 is refused and 03/2027
    // accepted. The other rows try both ends of a year.
    const struct {
        cardentry::CalendarDate today;
        const char* month;
        const char* year;
        int status;
    } cases[] = {
        {{2027, 3}, "02", "2027", 1},
        {{2027, 3}, "03", "2027", 0},
        {{2027, 1}, "01", "2027", 0},
        {{2027, 12}, "11", "2027", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.year);
        const auto run = Encrypt(EntryLines("mastercard", "5555555555554444", c.month, c.year, "123", "PAT"), c.today);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.status == 0 ? "" : "veskary-cli encrypt: Card is expired\n");
    }
}

// The year is this year or one of the nine after it, as the window lists
// them.
TEST_F(EncryptOnADay, TakesThisYearAndTheNineAfterItOnly) {
    constexpr cardentry::CalendarDate kToday{2031, 1};
    // With today in 2031 the range is 2031 to 2040, so 2030 and 2041 fall just outside. Month 12
    // keeps the 2031 card from being expired.
    const struct {
        const char* year;
        int status;
    } cases[] = {{"2031", 0}, {"2040", 0}, {"2030", 2}, {"2041", 2}, {"31", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const auto run = Encrypt(EntryLines("visa", "4111111111111111", "12", c.year, "123", "PAT"), kToday);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.status == 0 ? "" : "veskary-cli encrypt: line 4: year must be 2031 to 2040\n");
    }
}

// A refusal is one line on standard error, even when the settings path it
// names holds a line break.
TEST_F(EncryptOnADay, SaysWhySettingsAreMissingOnOneLine) {
    const auto path = m_dir / "line\nbreak.conf";
    // Hides the fixture's settings for this test. The file is never created, so opening it fails,
    // and the line break in its name must come out as ": ".
    ScopedEnv settings("VESKARY_CONFIG", path.c_str());
    const auto run = Encrypt(EntryLines("visa", "4111111111111111", "12", "2031", "123", "PAT"), {2031, 1});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli encrypt: Encryption key is not configured: " + (m_dir / "line").string() +
                           ": break.conf: cannot open: No such file or directory\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace veskary::test
