/*
 * Runs the console tool's encrypt command through CliTest and compares exit status, standard
 * output and standard error with exact texts. Most cases start from a default CardInput, change
 * one field through With, and feed the text to Cli as standard input. The statuses split the
 * failures: 1 for an entry that reads well but fails a check, 2 for malformed entries and bad
 * arguments. The last tests turn to help, version and usage errors, for the other commands too.
 */
#include "cardentry/card_messages.h"
#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace veskary::test {
namespace {

namespace messages = cardentry::messages;

TEST_F(CliTest, EncryptProducesTheGoActionsText) {
    // The reference text for the default card, made apart from the command; the command adds one
    // line break to it.
    const auto expected = GoActionText();
    const auto run = Cli({"encrypt"}, CardInput{}.Text());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected + "\n");
    // The "Success" box has nothing to say on a console.
    EXPECT_EQ(run.err, "");
}

// The fields come in another order, with spaces around names and values, a comment, an empty line
// and a lower-case name. The output must still equal that of the default card, so none of this may
// reach the card text.
TEST_F(CliTest, EncryptReadsSpacesCommentsAndWindowsLineBreaks) {
    const auto run = Cli({"encrypt"},
                         "# a comment\r\n\r\n name = pat smith \r\ntype = MasterCard\r\nnumber=5555555555554444\r\n"
                         "month=12\r\nyear=" + ValidYear() + "\r\ncsc=123\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Cli({"encrypt"}, CardInput{}.Text()).out);
}

// One entry that can be read but must be refused. The field what becomes part of the test's name,
// so it may hold letters, digits and underscores but no spaces.
struct FailedCheck {
    const char* what;
    std::string input;
    std::string message;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const FailedCheck& c, std::ostream* os) { *os << c.what; }

class EncryptCheck : public CliTest, public ::testing::WithParamInterface<FailedCheck> {};

// Status 1 tells these refusals from malformed entries, which exit with 2. Standard output must
// stay empty, so a caller never takes a partial result for card text.
TEST_P(EncryptCheck, PrintsTheGoActionsMessageAndExitsWith1) {
    const auto run = Cli({"encrypt"}, GetParam().input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli encrypt: " + GetParam().message + "\n");
    EXPECT_EQ(run.out, "");
}

// Takes a pointer to the member to change, so one helper serves each string field. The others keep
// their defaults, and a failure can then come from the changed field alone.
CardInput With(std::string CardInput::*field, std::string value) {
    CardInput card;
    card.*field = std::move(value);
    return card;
}

// The checks every front end shares are run in encrypt_entry_test.cpp; these
// are the console's own: what a terminal would run, and fields left out.
INSTANTIATE_TEST_SUITE_P(
    Checks, EncryptCheck,
    ::testing::Values(
        FailedCheck{"EscapeInName", With(&CardInput::name, "PAT\x1B]0;OWNED\x07SMITH").Text(),
                    std::string(messages::kNameUnsupported) + ": U+001B, a control character"},
        FailedCheck{"NextLineInName", With(&CardInput::name, "PAT\xC2\x85SMITH").Text(),
                    std::string(messages::kNameUnsupported) + ": U+0085, a control character"},
        // Fields left out read as empty boxes.
        FailedCheck{"NoNumber", "type=visa\nmonth=12\nyear=" + ValidYear() + "\ncsc=123\nname=PAT\n",
                    messages::kVisaLength},
        FailedCheck{"NoName", "type=visa\nnumber=4111111111111111\nmonth=12\nyear=" + ValidYear() + "\ncsc=123\n",
                    messages::kNameMissing}),
    [](const auto& info) { return std::string(info.param.what); });

// One entry that cannot be read as a card at all; error is the whole message after the command's
// prefix.
struct MalformedEntry {
    const char* what;
    std::string input;
    std::string error;
};

void PrintTo(const MalformedEntry& c, std::ostream* os) { *os << c.what; }

class EncryptInput : public CliTest, public ::testing::WithParamInterface<MalformedEntry> {};

// The message must give the line or field at fault, and the status is 2 because the checks on the
// card are never reached.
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
        MalformedEntry{"NoMonth", "type=visa\nyear=" + ValidYear() + "\n", "'month' is missing"},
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
        // The window's paste takes spaces, dashes and dots only.
        MalformedEntry{"NumberGroupedBySlashes", With(&CardInput::number, "5555/5555/5555/4444").Text(),
                       "line 2: number has more than 16 characters"},
        MalformedEntry{"MoreThanFourBoxes", With(&CardInput::number, "55555555555544440").Text(),
                       "line 2: number has more than 16 characters"}),
    [](const auto& info) { return std::string(info.param.what); });

// The lists of the window have no empty choice, so a missing choice is a
// malformed entry; a missing box reads as an empty box, as Go reads it.
TEST_F(CliTest, EncryptSaysWhichLineOfTheEntryIsMissing) {
    // The expected status shows which kind of field was left out: 2 for a choice from a list, 1
    // for a box that reads as empty and then fails its check.
    struct Case {
        std::string field;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {"type", 2, "'type' is missing"},
        {"month", 2, "'month' is missing"},
        {"year", 2, "'year' is missing"},
        {"number", 1, "Card number too short"},
        {"csc", 1, "CSC code missing or incomplete"},
        {"name", 1, "Name must be filled in"},
    };
    const std::string full = CardInput{}.Text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The "=" ties the search to a field's name, so the same letters inside a value do not
        // match.
        const auto start = full.find(c.field + "=");
        // Needed before the cut below: with npos, the first part would be the whole text and npos
        // + 1 would wrap to 0, giving the entry twice.
        ASSERT_NE(start, std::string::npos);
        // Cuts one whole line, its line break included. If "month=12" started at 30, its break
        // would be at 38, and the parts kept would be 0 to 29 and 39 onwards.
        const std::string input = full.substr(0, start) + full.substr(full.find('\n', start) + 1);
        const auto run = Cli({"encrypt"}, input);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "veskary-cli encrypt: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// Each form the window's lists and paste take gives the text of the plain
// form.
TEST_F(CliTest, EncryptTakesEachFormOfTheCardTypeAndNumber) {
    // Two entries that must encrypt alike: form as a user may write it, and plain as the
    // reference.
    struct Case {
        const char* what;
        CardInput form;
        CardInput plain;
    };
    // The braces fill CardInput's members in order, type and then number, and leave the rest at
    // their defaults; empty braces are the default card. The grouped 13-digit number shows that
    // separators are dropped before the length is judged.
    const Case cases[] = {
        {"Visa by its index", {"1", "4111111111111111"}, {"visa", "4111111111111111"}},
        {"Visa in capitals", {"VISA", "4111111111111111"}, {"visa", "4111111111111111"}},
        {"MasterCard by its index", {"0"}, {"MasterCard"}},
        {"a number grouped by spaces", With(&CardInput::number, "5555 5555 5555 4444"), {}},
        {"a number grouped by dashes", With(&CardInput::number, "5555-5555-5555-4444"), {}},
        {"a number grouped by dots", With(&CardInput::number, "5555.5555.5555.4444"), {}},
        {"a number not grouped", With(&CardInput::number, "5555555555554444"), {}},
        {"a 13-digit number grouped", {"visa", "4222 2222 22222"}, {"visa", "4222222222222"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares two results with each other, so it shows that the forms agree, not that the
        // text itself is right.
        EXPECT_EQ(Encrypt(c.form), Encrypt(c.plain));
    }
}

TEST_F(CliTest, EncryptSaysWhatIsWrongWithItsArgumentsWithoutRepeatingCardData) {
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // A card number typed as an argument must not be echoed. A stray argument gets the same
    // message whether it is a number or a file name, and an option is cut to its name:
    // "--number=5555555555554444" is reported as "--number", "-n5555555555554444" as "-n".
    const Case cases[] = {
        {{"encrypt", "5555555555554444"},
         "encrypt reads the entry from standard input: veskary-cli encrypt < FILE"},
        {{"encrypt", "e1.txt"}, "encrypt reads the entry from standard input: veskary-cli encrypt < FILE"},
        {{"encrypt", "--number", "5555555555554444"}, "unknown option --number"},
        {{"encrypt", "--number=5555555555554444"}, "unknown option --number"},
        {{"encrypt", "-n5555555555554444"}, "unknown option -n"},
        {{"encrypt", "--bogus"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        // A good entry waits on standard input, so the arguments alone can cause the failure.
        const auto run = Cli(c.arguments, CardInput{}.Text());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "veskary-cli encrypt: " + c.says + "\nRun with --help for more information.\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliTest, EncryptRefusesAnOverlongLineWithoutHoldingIt) {
    // The first line is 4194304 bytes of name plus the five of "name=", far over the limit of
    // 65536. The good entry after it must not be used, as the empty output below confirms. The
    // status is 1, not the 2 of a malformed entry.
    const auto run = Cli({"encrypt"}, "name=" + std::string(4 * 1024 * 1024, 'N') + "\n" + CardInput{}.Text());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli encrypt: line 1 is longer than 65536 bytes\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, HelpAndVersionExitWith0AndUsageErrorsWith2) {
    // The first list spells out its type because the loop deduces the element type from it; the
    // bare braces after it have no type of their own.
    for (const auto& arguments :
         {std::vector<std::string>{"--help"}, {"encrypt", "--help"}, {"decode", "--help"}, {"init", "--help"},
          {"keyfiles", "--help"}, {"check", "--help"}}) {
        SCOPED_TRACE(arguments.front());
        const auto run = Cli(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Usage: veskary-cli"), std::string::npos) << run.out;
    }
    const auto version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("veskary-cli ") + VESKARY_VERSION + "\n");

    // The same ending follows both a missing and an unknown command. It fixes the names and order
    // of the commands, so adding a command means changing this text.
    const std::string commandList =
        "\n  encrypt\n  decode\n  init\n  keyfiles\n  check\nRun with --help for more information.\n";
    const auto noCommand = Cli({});
    EXPECT_EQ(noCommand.status, 2);
    EXPECT_EQ(noCommand.err, "veskary-cli: a command is required:" + commandList);
    // "help" is refused like any unknown word; help is reached through --help.
    for (const char* command : {"frobnicate", "help"}) {
        const auto unknown = Cli({command});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.err, "veskary-cli: unknown command '" + std::string(command) + "'; the commands are:" +
                                   commandList);
    }

    // Unknown options, missing values, empty values, a value that is not a number and an extra
    // argument must all exit with 2. The exact wording is left open here.
    for (const auto& arguments :
         {std::vector<std::string>{"decode", "--bogus=secret"}, {"init", "--output"}, {"init", "--output", ""},
          {"keyfiles", "--index", "seven"}, {"keyfiles", "--index", "1", "--dir", ""}, {"check", "--bogus=secret"},
          {"check", "extra"}}) {
        SCOPED_TRACE(arguments.back());
        const auto run = Cli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        // The text after "=" may be private, so the message must leave it out.
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
    }
}

TEST_F(CliTest, DecodeHelpShowsItsFileArguments) {
    const auto run = Cli({"decode", "--help"});
    EXPECT_NE(run.out.find("Usage: veskary-cli decode [OPTIONS] [FILE...]"), std::string::npos) << run.out;
    // The search is case-sensitive: it rules out TEXT as an argument name but allows the word
    // "text" in the description.
    EXPECT_EQ(run.out.find("TEXT"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace veskary::test
