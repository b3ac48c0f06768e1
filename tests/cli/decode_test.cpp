/*
 * Runs veskary-cli decode as a separate program that takes card texts on standard input or in
 * named files and answers each line with one line of JSON. The texts come from the encrypt
 * command, from the Go action run in this process on a fake form, from a record put together by
 * hand and from known answers. Expected answers are mostly JSON objects from one helper, compared
 * after parsing; where key order or escaping matters, a test looks at the raw output instead.
 * Later tests cover when answers are written, what a failed write does and how missing key files
 * are reported.
 */
#include "cardentry/go_action.h"
#include "cardtext/card_number.h"
#include "cardtext/card_record.h"
#include "cli/cli_fixture.h"
#include "support/fake_card_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace veskary::test {
namespace {

using cardentry::CardField;
using nlohmann::json;

// The answer expected for a good line read from standard input. Month and year are fixed to "12"
// and ValidYear(), so a card text compared with this must be made with the same two values.
// Answers for named files also carry a "file" key, which the caller adds.
json Decoded(int line, const char* type, const std::string& number, const std::string& csc,
             const std::string& name) {
    return {{"line", line}, {"type", type},  {"number", number}, {"month", "12"},
            {"year", ValidYear()}, {"csc", csc}, {"name", name}};
}

// One case of the round trip. The text in what becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct RoundTrip {
    const char* what;
    CardInput input;
    json decoded;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside RoundTrip.
// Without it a failing case would be shown as the bytes of the struct.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

// CliTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class EncryptThenDecode : public CliTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(EncryptThenDecode, GivesBackEveryField) {
    const auto text = Encrypt(GetParam().input);
    const auto run = Cli({"decode"}, text + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(JsonLines(run.out), std::vector<json>{GetParam().decoded});
}

// All fields are strings, so a csc of 007 must come back with its zeros. The literals with \x9F
// are split before the next letter because a hex escape takes in every hex digit that follows:
// \x9Fe would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cards, EncryptThenDecode,
    ::testing::Values(
        RoundTrip{"MasterCard", {}, Decoded(1, "MasterCard", "5555555555554444", "123", "PAT SMITH")},
        RoundTrip{"MasterCardTwoSeries",
                  {"mastercard", "2720990000000007", "12", ValidYear(), "007", "lee"},
                  Decoded(1, "MasterCard", "2720990000000007", "007", "LEE")},
        RoundTrip{"SixteenDigitVisa",
                  {"visa", "4111111111111111", "12", ValidYear(), "999", "A B"},
                  Decoded(1, "Visa", "4111111111111111", "999", "A B")},
        RoundTrip{"ThirteenDigitVisa",
                  {"visa", "4222222222222", "12", ValidYear(), "456", "Q"},
                  Decoded(1, "Visa", "4222222222222", "456", "Q")},
        RoundTrip{"QuoteAndBackslashInTheName",
                  {"visa", "4111111111111111", "12", ValidYear(), "999", "o\"neil \\ co"},
                  Decoded(1, "Visa", "4111111111111111", "999", "O\"NEIL \\ CO")},
        // Lower case comes out upper case as in the window, in ISO-8859-1 on
        // the way and UTF-8 again in the JSON; ß and ÿ have no single-byte
        // capital and stay as they are.
        RoundTrip{"Latin1Letters",
                  {"mastercard", "5555555555554444", "12", ValidYear(), "321",
                   "jos\xC3\xA9 m\xC3\xBCller-\xC3\xA5str\xC3\xB6m stra\xC3\x9F" "e \xC3\xBF"},
                  Decoded(1, "MasterCard", "5555555555554444", "321",
                          "JOS\xC3\x89 M\xC3\x9CLLER-\xC3\x85STR\xC3\x96M STRA\xC3\x9F" "E \xC3\xBF")}),
    [](const auto& info) { return std::string(info.param.what); });

// Another sending program may put any byte into the name. What decode
// writes must not drive the terminal that shows it: every control
// character, C0, DEL and C1, is escaped; the no-break space is printable
// and stays. A file name is held to the same.
TEST_F(CliTest, DecodeEscapesEveryControlCharacterItWrites) {
    // Only the record is scrambled; the name is appended as it is before the whole is encrypted.
    // So the bytes of name, control characters included, are what decode finds after decrypting.
    const auto record = cardtext::ComposeCardRecord(cardtext::kVisa, ValidYear(), "123", "12", "4111111111111111");
    const std::string name = "PAT\x1B[2J\x01\t\x7F\x85\x9B\xA0SMITH";  // ISO-8859-1
    const auto text = EncryptOrFail(cardtext::ScrambleCardRecord(record, TestScrambleTable()) + name, TestKeyHex(),
                                    TestIvHex());
    const std::string file = "texts\x1B]0;x\x07\x7F.txt";
    WriteFile(m_dir / file, text + "\n");

    const auto run = Cli({"decode", file});
    EXPECT_EQ(run.status, 0) << run.err;
    // The C1 bytes are looked for in their UTF-8 form, as JSON output would carry them: 0x85
    // becomes C2 85. A line feed is not in the list, since the answer itself ends with one.
    for (const std::string raw : {"\x1B", "\x01", "\x07", "\t", "\x7F", "\xC2\x85", "\xC2\x9B"}) {
        EXPECT_EQ(run.out.find(raw), std::string::npos) << "raw " << testing::PrintToString(raw) << " in " << run.out;
    }
    // The no-break space stands in an ordinary literal between two raw ones, because a raw literal
    // would keep \xC2\xA0 as eight visible characters instead of two bytes.
    EXPECT_NE(run.out.find(R"("name":"PAT\u001b[2J\u0001\t\u007f\u0085\u009b)" "\xC2\xA0" R"(SMITH")"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(R"("file":"texts\u001b]0;x\u0007\u007f.txt")"), std::string::npos) << run.out;
    // Parsing undoes the escapes, which shows that escaping changes how the name and file name are
    // written but loses none of their characters.
    const auto decoded = JsonLines(run.out);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0]["name"], "PAT\x1B[2J\x01\t\x7F\xC2\x85\xC2\x9B\xC2\xA0SMITH");
    EXPECT_EQ(decoded[0]["file"], file);
}

TEST_F(CliTest, DecodesTheWindowsOwnOutput) {
    auto table = TestDeploymentSource();
    FakeCardPlatform form;
    form.SetNumber("4222222222222")
        .Set(CardField::Month, "12")
        .Set(CardField::Year, ValidYear())
        .Set(CardField::Csc, "321")
        .Set(CardField::Name, "JOS\xC3\x89");
    form.cardType = cardtext::kVisa;
    ASSERT_TRUE(cardentry::RunGoAction(form, table));
    // Month, year and csc are not set again, so the second answer is expected with the first
    // entry's csc, 321.
    form.SetNumber("5555555555554444").Set(CardField::Name, "PAT SMITH");
    form.cardType = cardtext::kMasterCard;
    ASSERT_TRUE(cardentry::RunGoAction(form, table));
    // The two lines are taken by index below, so a wrong count has to end the test here.
    ASSERT_EQ(form.resultLines.size(), 2u);

    const auto run = Cli({"decode"}, form.resultLines[0] + "\n" + form.resultLines[1] + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(JsonLines(run.out), (std::vector<json>{Decoded(1, "Visa", "4222222222222", "321", "JOS\xC3\x89"),
                                                     Decoded(2, "MasterCard", "5555555555554444", "321",
                                                             "PAT SMITH")}));
}

// The card texts of the known-answer file, worked out with openssl as the
// other party's tools would make them, decode to their entries.
TEST_F(CliTest, DecodesEachKnownCardTextAsItsEntry) {
    std::string input;
    std::vector<json> expected;
    for (const auto& known : DesKnownAnswers().entries) {
        input += known.cardText + "\n";
        // The line number is worked out before the push takes effect: with expected still empty it
        // is 0 + 1 = 1, matching the first line of input.
        expected.push_back({{"line", static_cast<int>(expected.size()) + 1},
                            {"type", known.cardType == cardtext::kVisa ? "Visa" : "MasterCard"},
                            {"number", known.number},
                            {"month", known.month},
                            {"year", known.year},
                            {"csc", known.csc},
                            {"name", known.name}});
    }
    // With no known answers, input and output would both be empty and the comparison below would
    // pass without testing anything.
    ASSERT_FALSE(expected.empty());
    const auto run = Cli({"decode"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(JsonLines(run.out), expected);
}

TEST_F(CliTest, DecodeReportsABadLineOnItsLineAndGoesOn) {
    const auto visa = Encrypt({"visa", "4111111111111111"});
    const auto masterCard = Encrypt({});
    const auto input = visa + "\n" + "not a card text\n" + "\n" + masterCard + "\r\n" + masterCard.substr(0, 60) +
                       "\n" + visa;
    const auto run = Cli({"decode"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(JsonLines(run.out),
              (std::vector<json>{Decoded(1, "Visa", "4111111111111111", "123", "PAT SMITH"),
                                 {{"line", 2}, {"error", "not hex text"}},
                                 {{"line", 3}, {"error", "empty line"}},
                                 Decoded(4, "MasterCard", "5555555555554444", "123", "PAT SMITH"),
                                 {{"line", 5}, {"error", "not a whole number of cipher blocks"}},
                                 Decoded(6, "Visa", "4111111111111111", "123", "PAT SMITH")}));
}

TEST_F(CliTest, DecodeReportsAnOverlongLineAndGoesOn) {
    const auto text = Encrypt({});
    WriteFile(m_dir / "texts.txt", std::string(70000, 'A') + "\n" + text + "\n" + std::string(65537, 'A'));
    const auto run = Cli({"decode", "texts.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    auto card = Decoded(2, "MasterCard", "5555555555554444", "123", "PAT SMITH");
    card["file"] = "texts.txt";
    const json tooLong = {{"file", "texts.txt"}, {"line", 1}, {"error", "line longer than 65536 bytes"}};
    auto lastTooLong = tooLong;
    lastTooLong["line"] = 3;
    EXPECT_EQ(JsonLines(run.out), (std::vector<json>{tooLong, card, lastTooLong}));
}

TEST_F(CliTest, DecodeSaysWhenAFileCannotBeRead) {
    // On Linux a folder can be opened for reading and fails only at the read, hence "cannot read"
    // here where a missing file gives "cannot open".
    std::filesystem::create_directory(m_dir / "folder");
    const auto run = Cli({"decode", "folder"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli decode: cannot read folder: Is a directory\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, DecodeWritesTheFieldsInTheirOrderOnOneLine) {
    // The 64 letters are valid hex for 32 bytes, four whole blocks, so this line gets past the
    // checks on form and length and fails on what it decrypts to. The output is compared as text
    // because parsed objects do not keep the order of their keys.
    const auto run = Cli({"decode"}, Encrypt({}) + "\n" + std::string(64, 'A') + "\n");
    EXPECT_EQ(run.out,
              "{\"line\":1,\"type\":\"MasterCard\",\"number\":\"5555555555554444\",\"month\":\"12\","
              "\"year\":\"" + ValidYear() + "\",\"csc\":\"123\",\"name\":\"PAT SMITH\"}\n"
              "{\"line\":2,\"error\":\"does not decrypt to a card record\"}\n");
}

TEST_F(CliTest, DecodeReadsNamedFilesAndSaysWhichLineCameFromWhere) {
    WriteFile(m_dir / "first.txt", Encrypt({}) + "\n");
    WriteFile(m_dir / "second.txt", "\n" + Encrypt({"visa", "4111111111111111"}) + "\n");
    const auto run = Cli({"decode", "first.txt", "missing.txt", "second.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli decode: cannot open missing.txt: No such file or directory\n");
    auto first = Decoded(1, "MasterCard", "5555555555554444", "123", "PAT SMITH");
    first["file"] = "first.txt";
    const json blank = {{"file", "second.txt"}, {"line", 1}, {"error", "empty line"}};
    auto second = Decoded(2, "Visa", "4111111111111111", "123", "PAT SMITH");
    second["file"] = "second.txt";
    EXPECT_EQ(JsonLines(run.out), (std::vector<json>{first, blank, second}));
}

// A server keeps one decoder running and feeds it a line at a time: each
// answer comes while the input is still open.
TEST_F(CliTest, DecodeAnswersEachLineWhileItsInputStaysOpen) {
    const auto text = Encrypt({});
    RunningProgram decoder(VESKARY_CLI_PATH, {"decode"}, Setup(""));
    // The second round shows that the decoder goes on after an answer and keeps counting lines.
    for (int line = 1; line <= 2; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(decoder.Write(text + "\n"));
        const auto answer = decoder.ReadLine(20000);
        ASSERT_TRUE(answer) << "no answer while the input stays open";
        EXPECT_EQ(json::parse(*answer), Decoded(line, "MasterCard", "5555555555554444", "123", "PAT SMITH"));
    }
    const auto rest = decoder.Finish();
    EXPECT_EQ(rest.status, 0) << rest.err;
    // Both answers were already read in the loop, so anything left here would be an extra one.
    EXPECT_EQ(rest.out, "");
}

// ...a blank line or one of spaces too: a program waiting for its answer
// would otherwise wait for ever.
TEST_F(CliTest, DecodeAnswersABlankLineWhileItsInputStaysOpen) {
    RunningProgram decoder(VESKARY_CLI_PATH, {"decode"}, Setup(""));
    // The second holds a space, a tab and a carriage return, and must get the same answer as a
    // line with nothing on it.
    const char* const blanks[] = {"\n", " \t\r\n"};
    for (int line = 1; line <= 2; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(decoder.Write(blanks[line - 1]));
        const auto answer = decoder.ReadLine(20000);
        ASSERT_TRUE(answer) << "no answer while the input stays open";
        EXPECT_EQ(*answer, "{\"line\":" + std::to_string(line) + ",\"error\":\"empty line\"}");
    }
    const auto rest = decoder.Finish();
    // Each blank line is answered with an error, so the status is 1 although the decoder ran to
    // the end of its input.
    EXPECT_EQ(rest.status, 1) << rest.err;
    EXPECT_EQ(rest.out, "");
}

// ...and when its answers cannot go out, the decoder says so and ends,
// rather than wait for lines whose answers would be lost too.
TEST_F(CliTest, DecodeEndsAsSoonAsAnAnswerIsLost) {
    auto setup = Setup("");
    // Every write to /dev/full fails with "no space left". Finish is called only after the wait
    // below, so the decoder has to end because of the failed write and not because its input ran
    // out.
    setup.outputFile = "/dev/full";
    RunningProgram decoder(VESKARY_CLI_PATH, {"decode"}, setup);
    ASSERT_TRUE(decoder.Write(Encrypt({}) + "\n"));
    EXPECT_TRUE(decoder.EndsWithin(20000)) << "still waiting for input";
    const auto run = decoder.Finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli decode: cannot write standard output: No space left on device\n");
}

// ...while a file that is all there goes out in full buffers, not a write
// per line.
TEST_F(CliTest, DecodeWritesAFileOfTextsInLargeWrites) {
    const auto text = Encrypt({});
    std::string texts;
    constexpr int kTexts = 20000;
    for (int i = 0; i < kTexts; ++i) {
        texts += text + "\n";
    }
    WriteFile(m_dir / "texts.txt", texts);
    const auto trace = m_dir / "trace.txt";
    static const bool straceWorks = RunProgram(kStrace, {"-o", "/dev/null", "/bin/true"}, {}).status == 0;
    if (!straceWorks) {
        GTEST_SKIP() << "strace cannot run here";
    }
    auto setup = Setup("");
    // LeakSanitizer cannot run under a tracer; the other checks can.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    setup.environment["ASAN_OPTIONS"] =
        (sanitizerOptions != nullptr ? std::string(sanitizerOptions) + ":" : std::string()) + "detect_leaks=0";
    const auto run =
        RunProgram(kStrace, {"-o", trace.string(), "-e", "trace=write", VESKARY_CLI_PATH, "decode", "texts.txt"},
                   setup);
    ASSERT_EQ(run.status, 0) << run.err;
    // Shows that no answer was dropped; otherwise a small number of writes could simply mean
    // missing output.
    ASSERT_EQ(JsonLines(run.out).size(), static_cast<std::size_t>(kTexts));
    std::ifstream log(trace);
    int writes = 0;
    for (std::string line; std::getline(log, line);) {
        // Counts log lines that begin with a write to standard output. strace runs without -f
        // here; with it each logged line would start with a process id and none would match.
        writes += line.rfind("write(1,", 0) == 0 ? 1 : 0;
    }
    // Guards the upper limit below, which a log without any matching line would also meet. One
    // write per answer would give 20000, against a limit of 2000.
    EXPECT_GT(writes, 0);
    EXPECT_LT(writes, kTexts / 10);
}

// Where the key files are missing or do not load, decode --key-files says
// so, naming them, and goes on under the configured key.
TEST_F(CliTest, DecodeWithKeyFilesWarnsWhenTheyDoNotLoad) {
    const auto text = Encrypt({}) + "\n";
    const std::string goesOn = "; decoding under the configured key\n";
    const auto none = Cli({"decode", "--key-files"}, text);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.err, "veskary-cli decode: warning: no key files: ./VarData.kmd is missing" + goesOn);
    EXPECT_EQ(JsonLines(none.out).at(0).at("number"), "5555555555554444");

    // Valid hex, but not a wrapped key. The index file is missing at this point too, yet the
    // warning expected is about the key material.
    WriteFile(m_dir / "VarData.kmd", std::string(64, 'A') + "\n");
    const auto broken = Cli({"decode", "--key-files"}, text);
    EXPECT_EQ(broken.status, 0);
    EXPECT_EQ(broken.err, "veskary-cli decode: warning: the key files do not load: ./VarData.kmd: line 1 does not "
                          "unwrap under the deployment key" + goesOn);
    EXPECT_EQ(JsonLines(broken.out).at(0).at("number"), "5555555555554444");

    // Without the index a sending program takes the fallback line.
    std::filesystem::remove(m_dir / "VarData.kmd");
    ASSERT_EQ(Cli({"keyfiles", "--index", "3"}).status, 0);
    std::filesystem::remove(m_dir / "VarData.ind");
    // Only the warning is checked: decode now uses a line of the key file, while text was made
    // under the configured key. For the same reason the message lacks the ending held in goesOn.
    const auto noIndex = Cli({"decode", "--key-files"}, text);
    EXPECT_EQ(noIndex.err, "veskary-cli decode: warning: ./VarData.ind gives no key index from 0 to 100; key line 19 "
                           "of ./VarData.kmd is used, as a sending program would\n");
}

}  // namespace
}  // namespace veskary::test
