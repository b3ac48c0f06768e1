#pragma once

#include "cardentry/calendar_date.h"
#include "cardentry/card_entry.h"
#include "cardentry/card_form.h"
#include "cardtext/card_number.h"
#include "secure/secure_string.h"

#include <QDate>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace veskary::gui {

class CardFormWidgets;
class CardTextClipboard;
class ResultBox;

// The card entry window's way in for Go: the fields read from their
// controls, the result box, the card text's clipboard, message boxes over
// the window, and after an error the keyboard back on the field at fault.
class WindowCardEntryPlatform {
public:
    using DateSource = std::function<QDate()>;
    // Why a list (Month or Year) does not show what the user gave it, when
    // the window knows it does not.
    using RefusalSource = std::function<std::optional<cardentry::ListRefusal>(cardentry::CardField)>;

    // Every part belongs to the window and outlives the platform.
    WindowCardEntryPlatform(QWidget& window, const CardFormWidgets& form, ResultBox& resultBox,
                            CardTextClipboard& clipboard);

    // Today's date, by the system clock unless a test fixes it.
    void SetDateSource(DateSource today);
    void SetRefusalSource(RefusalSource refusals);

    // The entry as the fields hold it; with neither card type chosen it is
    // checked as Visa, as every type but MasterCard is.
    cardentry::CardEntry ReadEntry() const;
    secure::SecureString FieldText(cardentry::CardField field) const;
    // The number boxes' texts joined in order.
    secure::SecureString CardNumber() const;
    std::optional<cardtext::CardType> ChosenCardType() const;

    // The card text of entry, labelled with entry's last digits and expiry.
    void AppendResultLine(const std::string& line, const cardentry::CardEntry& entry);
    void SetClipboardText(const std::string& text);
    // An "Error" box with the message and an OK button only; field, when the
    // fault is in one, is where the user is taken back to.
    void ShowError(const std::string& message, std::optional<cardentry::CardField> field);
    // The "Success" box with the message and an OK button only.
    void ShowSuccess(const std::string& message);
    cardentry::CalendarDate Today() const;

private:
    QWidget& m_window;
    const CardFormWidgets& m_form;
    ResultBox& m_resultBox;
    CardTextClipboard& m_clipboard;
    DateSource m_today;
    RefusalSource m_refusals;
};

}  // namespace veskary::gui
