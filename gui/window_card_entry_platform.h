#pragma once

#include "cardentry/card_entry_platform.h"

#include <QDate>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace veskary::gui {

class CardFormWidgets;
class CardTextClipboard;
class ResultBox;

// The card entry window as the Go action sees it: the fields read from their
// controls, the result box, the card text's clipboard, message boxes over
// the window, and after an error the keyboard back on the field at fault.
class WindowCardEntryPlatform final : public cardentry::CardEntryPlatform {
public:
    using DateSource = std::function<QDate()>;
    // Which fields the window knows not to show what the user gave them.
    using RefusalSource = std::function<std::optional<std::string>(cardentry::CardField)>;

    // Every part belongs to the window and outlives the platform.
    WindowCardEntryPlatform(QWidget& window, const CardFormWidgets& form, ResultBox& resultBox,
                            CardTextClipboard& clipboard);

    // Today's date; tests fix it.
    void SetDateSource(DateSource today);
    void SetRefusalSource(RefusalSource refusals);

    secure::SecureString FieldText(cardentry::CardField field) const override;
    int CardTypeIndex() const override;
    void AppendResultLine(const std::string& line) override;
    void SetClipboardText(const std::string& text) override;
    void ShowError(const std::string& message, std::optional<cardentry::CardField> field) override;
    void ShowSuccess(const std::string& message) override;
    cardentry::CalendarDate Today() const override;
    std::optional<std::string> FieldRefusal(cardentry::CardField field) const override;

private:
    QWidget& m_window;
    const CardFormWidgets& m_form;
    ResultBox& m_resultBox;
    CardTextClipboard& m_clipboard;
    DateSource m_today;
    RefusalSource m_refusals;
};

}  // namespace veskary::gui
