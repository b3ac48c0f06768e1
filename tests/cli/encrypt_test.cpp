#include "cardentry/card_messages.h"
#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace veskary::test {
namespace {

namespace messages = cardentry::messages;

TEST_F(CliTest, EncryptProducesTheGoActionsText) {
    const auto expected = GoActionText();
    const auto run = Cli({"encrypt"}, CardInput{}.Text());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected + "\n");
    // The "Success" box has nothing to say on a console.
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, EncryptReadsSpacesCommentsAndWindowsLineBreaks) {
    const auto run = Cli({"encrypt"},
                         "# a comment\r\n\r\n name = pat smith \r\ntype = MasterCard\r\nnumber=5555555555554444\r\n"
                         "month=12\r\nyear=2098\r\ncsc=123\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Cli({"encrypt"}, CardInput{}.Text()).out);
}

struct FailedCheck {
    const char* what;
    std::string input;
    std::string message;
};

void PrintTo(const FailedCheck& c, std::ostream* os) { *os << c.what; }

class EncryptCheck : public CliTest, public ::testing::WithParamInterface<FailedCheck> {};

TEST_P(EncryptCheck, PrintsTheGoActionsMessageAndExitsWith1) {
    const auto run = Cli({"encrypt"}, GetParam().input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GetParam().message + "\n");
    EXPECT_EQ(run.out, "");
}

CardInput With(std::string CardInput::*field, std::string value) {
    CardInput card;
    card.*field = std::move(value);
    return card;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, EncryptCheck,
    ::testing::Values(
        FailedCheck{"LetterInNumber", With(&CardInput::number, "55555555A5554444").Text(), messages::kNotNumeric},
        FailedCheck{"VisaNumberAsMasterCard", With(&CardInput::number, "4111111111111111").Text(),
                    messages::kNotMasterCard},
        FailedCheck{"MasterCardNumberAsVisa", With(&CardInput::type, "visa").Text(), messages::kNotVisa},
        FailedCheck{"CheckDigit", With(&CardInput::number, "5555555555554445").Text(), messages::kCheckDigit},
        FailedCheck{"Expired", With(&CardInput::year, "2000").Text(), messages::kExpired},
        FailedCheck{"ShortCsc", With(&CardInput::csc, "12").Text(), messages::kCscIncomplete},
        FailedCheck{"NameOutsideLatin1", With(&CardInput::name, "\xC5\x81UKASZ").Text(), messages::kNameUnsupported},
        // Fields left out read as empty boxes.
        FailedCheck{"NoNumber", "type=visa\nmonth=12\nyear=2098\ncsc=123\nname=PAT\n", messages::kVisaLength},
        FailedCheck{"NoName", "type=visa\nnumber=4111111111111111\nmonth=12\nyear=2098\ncsc=123\n",
                    messages::kNameMissing}),
    [](const auto& info) { return std::string(info.param.what); });

struct MalformedEntry {
    const char* what;
    std::string input;
    std::string error;
};

void PrintTo(const MalformedEntry& c, std::ostream* os) { *os << c.what; }

class EncryptInput : public CliTest, public ::testing::WithParamInterface<MalformedEntry> {};

TEST_P(EncryptInput, IsAUsageErrorThatSaysWhat) {
    const auto run = Cli({"encrypt"}, GetParam().input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "veskary-cli encrypt: " + GetParam().error + "\n");
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EncryptInput,
    ::testing::Values(
        MalformedEntry{"Nothing", "", "'type' is missing"},
        MalformedEntry{"NoMonth", "type=visa\nyear=2098\n", "'month' is missing"},
        MalformedEntry{"NoEquals", CardInput{}.Text() + "PAT\n", "line 7: expected name=value"},
        MalformedEntry{"UnknownField", "pan=5555555555554444\n",
                       "line 1: unknown field 'pan' (expected type, number, month, year, csc or name)"},
        MalformedEntry{"GivenTwice", CardInput{}.Text() + "csc=456\n", "line 7: 'csc' is given twice"},
        MalformedEntry{"UnknownType", With(&CardInput::type, "amex").Text(),
                       "line 1: type must be mastercard, visa, 0 or 1"},
        MalformedEntry{"MonthNotInTheList", With(&CardInput::month, "13").Text(),
                       "line 3: month must be two digits, 01 to 12"},
        MalformedEntry{"OneDigitMonth", With(&CardInput::month, "7").Text(),
                       "line 3: month must be two digits, 01 to 12"},
        MalformedEntry{"TwoDigitYear", With(&CardInput::year, "98").Text(), "line 4: year must be four digits"},
        MalformedEntry{"MoreThanFourBoxes", With(&CardInput::number, "55555555555544440").Text(),
                       "line 2: number has more than 16 characters"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CliTest, EncryptTakesBothCardTypesByNameOrIndex) {
    const CardInput visa{"visa", "4111111111111111"};
    const auto byName = Encrypt(visa);
    EXPECT_EQ(Encrypt({"1", "4111111111111111"}), byName);
    EXPECT_EQ(Encrypt({"VISA", "4111111111111111"}), byName);
    EXPECT_EQ(Encrypt({"0"}), Encrypt({"MasterCard"}));
}

TEST_F(CliTest, EncryptRefusesCardDataOnTheCommandLine) {
    for (const auto& arguments :
         {std::vector<std::string>{"encrypt", "5555555555554444"}, {"encrypt", "--number", "5555555555554444"},
          {"encrypt", "--number=5555555555554444"}, {"encrypt", "-n", "5555555555554444"}}) {
        SCOPED_TRACE(arguments.back());
        const auto run = Cli(arguments, CardInput{}.Text());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("card data is read from standard input"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("5555555555554444"), std::string::npos) << "the number is echoed back";
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliTest, EncryptWithoutSettingsSaysTheKeyIsNotConfigured) {
    const auto missing = (m_dir / "missing.conf").string();
    auto setup = Setup(CardInput{}.Text());
    setup.environment["VESKARY_CONFIG"] = missing;
    const auto run = RunProgram(VESKARY_CLI_PATH, {"encrypt"}, setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(messages::kKeyNotConfigured) + "\n" + missing +
                           ": cannot open: No such file or directory\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, HelpAndVersionExitWith0AndUsageErrorsWith2) {
    for (const auto& arguments :
         {std::vector<std::string>{"--help"}, {"encrypt", "--help"}, {"decode", "--help"}, {"init", "--help"},
          {"keyfiles", "--help"}}) {
        SCOPED_TRACE(arguments.front());
        const auto run = Cli(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Usage: veskary-cli"), std::string::npos) << run.out;
    }
    const auto version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("veskary-cli ") + VESKARY_VERSION + "\n");

    for (const auto& arguments :
         {std::vector<std::string>{}, {"shred"}, {"decode", "--bogus"}, {"init", "--output"},
          {"keyfiles", "--index", "seven"}}) {
        SCOPED_TRACE(arguments.empty() ? "no command" : arguments.back());
        const auto run = Cli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
    }
}

}  // namespace
}  // namespace veskary::test
