#include "cli/entry_prompt.h"

#include "cli/trim.h"

#include <openssl/crypto.h>
#include <termios.h>

#include <optional>
#include <string>

namespace veskary::cli {
namespace {

const char* PromptFor(EntryField field) {
    switch (field) {
    case EntryField::Type:
        return "Card type (mastercard or visa): ";
    case EntryField::Number:
        return "Card number: ";
    case EntryField::Month:
        return "Expiration month (01-12): ";
    case EntryField::Year:
        return "Expiration year (four digits): ";
    case EntryField::Csc:
        return "CSC/CVV (not shown): ";
    case EntryField::Name:
        return "Name on card: ";
    }
    return "";
}

// Turns the terminal's echo off for one answer, keeping the line break
// visible, and puts the old settings back however the read ends.
class EchoOff {
public:
    explicit EchoOff(int fd) : m_fd(fd), m_active(::tcgetattr(fd, &m_saved) == 0) {
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quiet.c_lflag |= ECHONL;
            m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (m_active) {
            ::tcsetattr(m_fd, TCSANOW, &m_saved);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active;
};

// Echo goes off before the prompt shows, so nothing typed after it is seen.
bool Ask(EntryField field, std::istream& input, std::ostream& prompts, int terminalFd, std::string& answer) {
    std::optional<EchoOff> echoOff;
    if (field == EntryField::Csc) {
        echoOff.emplace(terminalFd);
    }
    prompts << PromptFor(field) << std::flush;
    return static_cast<bool>(std::getline(input, answer));
}

}  // namespace

EntryRead PromptForEntry(std::istream& input, std::ostream& prompts, int terminalFd) {
    ConsoleEntry entry;
    std::string answer;
    for (const EntryField field : kEntryFields) {
        while (true) {
            if (!Ask(field, input, prompts, terminalFd, answer)) {
                OPENSSL_cleanse(answer.data(), answer.size());
                return {std::nullopt, "input ended before the entry was complete"};
            }
            const auto problem = FieldProblem(field, Trim(answer));
            if (!problem) {
                break;
            }
            prompts << *problem << '\n';
        }
        SetField(entry, field, Trim(answer));
        OPENSSL_cleanse(answer.data(), answer.size());
    }
    return {entry, {}};
}

}  // namespace veskary::cli
