#include "cardtext/card_text_decoder.h"
#include "cardentry/calendar_date.h"
#include "cli/console_encrypt.h"
#include "cli/decoded_card_json.h"
#include "cli/standard_streams.h"
#include "support/test_deployment.h"
#include "cli/entry_reader.h"
#include "cli/line_reader.h"
#include "crypto/veskary_crypto.h"
#include "residue/residue.h"
#include "residue/residue_card.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

namespace veskary {
namespace {

using test::kResidueCardNumber;
using test::kResidueNameUtf8;

// The date the console's expiry is told by in these tests; the card
// expires the next year.
constexpr cardentry::CalendarDate kToday{2026, 6};

int ThisYear() { return kToday.year; }

std::string EntryLines() {
    return std::string("type=visa\nnumber=") + kResidueCardNumber + "\nmonth=07\nyear=" +
           std::to_string(ThisYear() + 1) + "\ncsc=123\nname=" + kResidueNameUtf8 + "\n";
}

// The console tool reads from a descriptor; a file holds the input, so the
// test's own copy of it is not in the memory searched.
class InputFile {
public:
    explicit InputFile(const std::string& content) {
        test::WriteFile(m_dir / "input", content);
        m_fd = ::open((m_dir / "input").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(m_fd, 0);
    }
    ~InputFile() { ::close(m_fd); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int fd() const { return m_fd; }

private:
    test::TempDir m_dir;
    int m_fd = -1;
};

// The reader lives on after the entry is read and dropped, as it does in
// the tool until it exits: by then its buffers hold nothing of the card.
TEST(ConsoleResidue, ReadingAnEntryLeavesNoCard) {
    const InputFile input(EntryLines());
    cli::LineReader reader(input.fd());
    bool read = false;
    EXPECT_TRUE(test::LeavesNoResidue(
        test::ResidueCardSecrets(),
        [&] {
            const auto entry = cli::ReadEntryLines(reader, ThisYear());
            read = entry.entry && entry.entry->number == std::string_view(kResidueCardNumber) &&
                   entry.entry->name == std::string_view(kResidueNameUtf8);
        },
        test::Searched::GivenUpAndHeld));
    EXPECT_TRUE(read);
}

// What encrypt does: the entry read and its card text made.
TEST(ConsoleResidue, EncryptingAnEntryLeavesNoCard) {
    test::TempDir dir;
    const test::ScopedEnv settings("VESKARY_CONFIG", test::WriteTestSettings(dir).c_str());
    const InputFile input(EntryLines());
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
    EXPECT_TRUE(test::LeavesNoResidue(
        test::ResidueCardSecrets(),
        [&] {
            cli::LineReader reader(input.fd());
            status = cli::EncryptEntry(reader, input.fd(), out, err, kToday);
        },
        test::Searched::GivenUpAtEveryStep));
    EXPECT_EQ(status, 0) << err.str();
}

// Lines that run across the reader's chunks, and one too long to keep,
// each with the card in it: every chunk and line is wiped once done with.
std::string ManyAndOverlongLines() {
    std::string content;
    while (content.size() < 3 * 4096) {
        content += std::string("# ") + kResidueCardNumber + " " + kResidueNameUtf8 + "\n";
    }
    content += std::string(cli::kMaxLineLength, 'x') + kResidueCardNumber + kResidueNameUtf8 + "\n";
    return content + EntryLines();
}

TEST(ConsoleResidue, ReadingManyAndOverlongLinesLeavesNoCard) {
    const InputFile input(ManyAndOverlongLines());
    cli::LineReader reader(input.fd());
    std::size_t lines = 0;
    std::size_t tooLong = 0;
    EXPECT_TRUE(test::LeavesNoResidue(
        test::ResidueCardSecrets(),
        [&] {
            for (auto result = reader.Next(); result != cli::LineReader::Result::End; result = reader.Next()) {
                ++(result == cli::LineReader::Result::TooLong ? tooLong : lines);
            }
        },
        test::Searched::GivenUpAndHeld));
    EXPECT_EQ(tooLong, 1u);
    EXPECT_GT(lines, 6u);
}

// decode's answer for a line: the card read back and put into JSON, which
// holds the card as UTF-8; everything but the answer itself is wiped.
TEST(ConsoleResidue, AnsweringADecodedLineLeavesNoCard) {
    const auto deployment = test::TestDeployment();
    test::TempDir dir;
    const test::ScopedEnv settings("VESKARY_CONFIG", test::WriteTestSettings(dir).c_str());
    const InputFile input(EntryLines());
    std::ostringstream out;
    std::ostringstream err;
    {
        cli::LineReader reader(input.fd());
        ASSERT_EQ(cli::EncryptEntry(reader, input.fd(), out, err, kToday), 0) << err.str();
    }
    std::string text = out.str();
    text.pop_back();
    const cardtext::CardTextDecoder decoder(deployment);
    bool answered = false;
    EXPECT_TRUE(test::LeavesNoResidue(
        test::ResidueCardSecrets(),
        [&] {
            const auto answer = cli::DecodedCardJson(nullptr, 1, decoder.Decode(text));
            answered = answer.view().find(kResidueNameUtf8) != std::string_view::npos;
        },
        test::Searched::GivenUpAtEveryStep));
    EXPECT_TRUE(answered);
}

// Standard output's buffer holds an answer only until it is written.
TEST(ConsoleResidue, StandardOutputKeepsNoCardOnceWritten) {
    cli::WipeStandardOutputAsItGoes();
    const int savedOutput = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(savedOutput, 0);
    ASSERT_GE(nowhere, 0);
    ::dup2(nowhere, STDOUT_FILENO);
    bool written = false;
    const auto secrets = test::ResidueCardSecrets();
    EXPECT_TRUE(test::LeavesNoResidue(
        secrets,
        [&] {
            secure::SecureString answer(kResidueCardNumber);
            answer += kResidueNameUtf8;
            std::cout << answer.view() << '\n';
            written = static_cast<bool>(std::cout.flush());
        },
        test::Searched::GivenUpAndHeld));
    ::dup2(savedOutput, STDOUT_FILENO);
    ::close(savedOutput);
    ::close(nowhere);
    EXPECT_TRUE(written);
}

}  // namespace
}  // namespace veskary
