#pragma once

#include "cardentry/card_entry_platform.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veskary::test {

// A form whose fields a test sets and which records everything the Go action
// shows, adds and copies.
class FakeCardPlatform : public cardentry::CardEntryPlatform {
public:
    struct Message {
        std::string text;
        std::string caption;
        bool operator==(const Message&) const = default;
    };

    FakeCardPlatform& Set(cardentry::CardField field, std::string text) {
        m_fields[field] = std::move(text);
        return *this;
    }
    // Splits a card number into the four boxes, four characters each.
    FakeCardPlatform& SetNumber(const std::string& number) {
        constexpr std::size_t kWidth = cardentry::kNumberBoxLength;
        // "4444333322221" fills the boxes with "4444", "3333", "2222" and "1". Boxes past the end
        // become empty: for eight digits the last box would start at 12, where substr would throw.
        for (std::size_t i = 0; i < cardentry::kNumberBoxFields.size(); ++i) {
            m_fields[cardentry::kNumberBoxFields[i]] = i * kWidth < number.size() ? number.substr(i * kWidth, kWidth)
                                                                                  : std::string();
        }
        return *this;
    }

    secure::SecureString FieldText(cardentry::CardField field) const override {
        const auto it = m_fields.find(field);
        return it == m_fields.end() ? secure::SecureString() : secure::SecureString(it->second);
    }
    int CardTypeIndex() const override { return cardType; }
    void AppendResultLine(const std::string& line) override { resultLines.push_back(line); }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    void ShowError(const std::string& message, std::optional<cardentry::CardField> field) override {
        messages.push_back({message, "Error"});
        errorField = field;
    }
    void ShowSuccess(const std::string& message) override { messages.push_back({message, "Success"}); }
    cardentry::CalendarDate Today() const override { return today; }
    std::optional<std::string> FieldRefusal(cardentry::CardField field) const override {
        const auto it = refusals.find(field);
        return it == refusals.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    int cardType = 0;
    cardentry::CalendarDate today{2026, 12};
    std::vector<std::string> resultLines;
    std::string clipboard = "clipboard before";
    std::vector<Message> messages;
    std::optional<cardentry::CardField> errorField;
    std::map<cardentry::CardField, std::string> refusals;

private:
    std::map<cardentry::CardField, std::string> m_fields;
};

}  // namespace veskary::test
