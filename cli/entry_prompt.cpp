#include "cli/entry_prompt.h"

#include "cardentry/card_messages.h"
#include "cardentry/card_entry_check.h"
#include "cardentry/card_form.h"
#include "cli/echo_off.h"
#include "secure/trim_space.h"

#include <cstring>
#include <optional>
#include <string>

namespace veskary::cli {
namespace {

std::string PromptFor(EntryField field, int currentYear) {
    switch (field) {
    case EntryField::Type:
        return "Card type (mastercard or visa): ";
    case EntryField::Number:
        return "Card number: ";
    case EntryField::Month:
        return "Expiration month (01-12): ";
    case EntryField::Year:
        // The current year counts as the first one listed, hence the minus one: ten years from
        // 2030 read as 2030-2039.
        return "Expiration year (" + std::to_string(currentYear) + "-" + std::to_string(currentYear + cardentry::kYearsListed - 1) + "): ";
    case EntryField::Csc:
        return "CSC/CVV (not shown): ";
    case EntryField::Name:
        return "Name on card: ";
    }
    return "";
}

// Echo goes off before the prompt shows, so nothing typed after it is seen.
LineReader::Result Ask(EntryField field, LineReader& input, std::ostream& prompts, int terminalFd,
                       int currentYear) {
    const std::string prompt = PromptFor(field, currentYear);
    std::optional<EchoOff> echoOff;
    if (field == EntryField::Csc) {
        echoOff.emplace(terminalFd, prompt);
    }
    prompts << prompt << std::flush;
    return input.Next();
}

// Stores the answer, or says why it is asked for again.
std::optional<std::string> TakeAnswer(cardentry::CardEntry& entry, EntryField field, std::string_view answer,
                                      int currentYear) {
    // Go's own rule, so a mistyped CSC is asked for again rather than
    // ending the entry.
    if (field == EntryField::Csc && !cardentry::IsValidCsc(answer)) {
        return cardentry::messages::kCscIncomplete;
    }
    return StoreField(entry, field, answer, currentYear);
}

}  // namespace

EntryRead PromptForEntry(LineReader& input, std::ostream& prompts, int terminalFd, int currentYear) {
    cardentry::CardEntry entry;
    for (const EntryField field : kEntryFields) {
        while (true) {
            const auto read = Ask(field, input, prompts, terminalFd, currentYear);
            if (read == LineReader::Result::End || read == LineReader::Result::Failed) {
                // Ctrl+D leaves the cursor after the prompt.
                prompts << '\n';
                if (read == LineReader::Result::Failed) {
                    return {std::nullopt, std::string("cannot read standard input: ") + std::strerror(input.error()),
                            false};
                }
                return {std::nullopt, "input ended before the entry was complete"};
            }
            if (read == LineReader::Result::TooLong) {
                prompts << "the answer is longer than " << kMaxLineLength << " bytes\n";
                continue;
            }
            const auto answer = secure::TrimSpace(input.line());
            if (const auto problem = TakeAnswer(entry, field, answer, currentYear)) {
                prompts << *problem << '\n';
                continue;
            }
            break;
        }
    }
    return {entry, {}};
}

}  // namespace veskary::cli
