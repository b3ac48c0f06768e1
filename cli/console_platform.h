#pragma once

#include "cardentry/card_entry_platform.h"
#include "cli/console_entry.h"

#include <ostream>

namespace veskary::cli {

// Today's date where the user is, as the window's clock shows it.
cardentry::CalendarDate LocalToday();

// The card entry form as the console shows it: the boxes hold the entry read
// from standard input, the result line goes to out and an "Error" box to err,
// as one line under the encrypt command's message prefix.
class ConsoleCardEntryPlatform final : public cardentry::CardEntryPlatform {
public:
    ConsoleCardEntryPlatform(const ConsoleEntry& entry, std::ostream& out, std::ostream& err);

    secure::SecureString FieldText(cardentry::CardField field) const override;
    int CardTypeIndex() const override;
    void AppendResultLine(const std::string& line) override;
    void SetClipboardText(const std::string& text) override;
    void ShowError(const std::string& message, std::optional<cardentry::CardField> field) override;
    void ShowSuccess(const std::string& message) override;
    cardentry::CalendarDate Today() const override;

private:
    secure::SecureString NumberBox(std::size_t box) const;

    const ConsoleEntry& m_entry;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace veskary::cli
