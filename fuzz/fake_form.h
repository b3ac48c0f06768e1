#pragma once

#include "cardentry/card_entry_platform.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veskary::fuzz {

// A card entry form whose fields the fuzzer fills and whose every output is
// recorded.
class FakeForm : public cardentry::CardEntryPlatform {
public:
    std::string FieldText(cardentry::CardField field) const override { return fields[static_cast<std::size_t>(field)]; }
    int CardTypeIndex() const override { return cardType; }
    void AppendResultLine(const std::string& line) override { resultLines.push_back(line); }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        messages.emplace_back(text, caption);
    }
    cardentry::CalendarDate Today() const override { return today; }

    std::array<std::string, 8> fields;
    int cardType = 0;
    cardentry::CalendarDate today{2026, 12, 15};
    std::vector<std::string> resultLines;
    std::optional<std::string> clipboard;
    std::vector<std::pair<std::string, std::string>> messages;
};

class InputReader;

// Fills the form the way the window can: card type 0 or 1, a month item
// "01".."12", the year list empty or four digits, any texts in the number
// boxes, the CSC and the name, and any date as today.
void FillForm(InputReader& input, FakeForm& form);

}  // namespace veskary::fuzz
