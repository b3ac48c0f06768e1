#include "cli/console_platform.h"

#include "cardentry/card_messages.h"
#include "cli/message_prefix.h"
#include "cli/utf8_text.h"

#include <ctime>

namespace veskary::cli {
ConsoleCardEntryPlatform::ConsoleCardEntryPlatform(const ConsoleEntry& entry, std::ostream& out, std::ostream& err)
    : m_entry(entry), m_out(out), m_err(err) {}

secure::SecureString ConsoleCardEntryPlatform::FieldText(cardentry::CardField field) const {
    using cardentry::CardField;
    switch (field) {
    case CardField::Part1:
        return NumberBox(0);
    case CardField::Part2:
        return NumberBox(1);
    case CardField::Part3:
        return NumberBox(2);
    case CardField::Part4:
        return NumberBox(3);
    case CardField::Month:
        return secure::SecureString(m_entry.month);
    case CardField::Year:
        return secure::SecureString(m_entry.year);
    case CardField::Csc:
        return m_entry.csc;
    case CardField::Name:
        return m_entry.name;
    }
    return {};
}

int ConsoleCardEntryPlatform::CardTypeIndex() const { return m_entry.cardType; }

void ConsoleCardEntryPlatform::AppendResultLine(const std::string& line) { m_out << line << '\n'; }

// A console has no clipboard of its own: the line on standard output is the
// hand-over.
void ConsoleCardEntryPlatform::SetClipboardText(const std::string&) {}

// One line, like every other message of the tool: a box's second line (the
// reason the key is missing) follows after a colon. The entry came whole, so
// there is no field to go back to.
void ConsoleCardEntryPlatform::ShowError(const std::string& message, std::optional<cardentry::CardField>) {
    std::string line = message;
    for (auto at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
        line.replace(at, 1, ": ");
    }
    m_err << MessagePrefix("encrypt") << line << '\n' << std::flush;
}

// The "Success" box only tells a window's user where the text went; on the
// console the text on standard output says that already.
void ConsoleCardEntryPlatform::ShowSuccess(const std::string&) {}

cardentry::CalendarDate ConsoleCardEntryPlatform::Today() const { return LocalToday(); }

cardentry::CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

// The number is split over the four boxes of four characters in order, as
// typing it into the window would.
secure::SecureString ConsoleCardEntryPlatform::NumberBox(std::size_t box) const {
    return secure::SecureString(Utf8Slice(m_entry.number, box * cardentry::kNumberBoxLength, cardentry::kNumberBoxLength));
}

}  // namespace veskary::cli
