/*
 * Carries data between the card entry logic and the window's controls, turning QString into UTF-8
 * text on the way in and back on the way out. ReadEntry gathers the fields into one entry; the
 * outcome returns through the result box, the clipboard and the message boxes. The date and the
 * reasons for refused lists come from functions that can be replaced after construction.
 */
#include "gui/window_card_entry_platform.h"

#include "cardentry/card_messages.h"
#include "gui/card_form_widgets.h"
#include "gui/card_text_clipboard.h"
#include "gui/message_presenter.h"
#include "gui/result_box.h"
#include "gui/result_line_label.h"
#include "gui/secure_utf8.h"

namespace veskary::gui {
namespace {

// The day is fixed at 1 because Today() reads back only year and month: July 2031 becomes
// 2031-07-01, a valid date in any month.
QDate SystemToday() {
    const cardentry::CalendarDate today = cardentry::LocalToday();
    return QDate(today.year, today.month, 1);
}

}  // namespace

WindowCardEntryPlatform::WindowCardEntryPlatform(QWidget& window, const CardFormWidgets& form,
                                                 ResultBox& resultBox, CardTextClipboard& clipboard)
    : m_window(window), m_form(form), m_resultBox(resultBox), m_clipboard(clipboard), m_today(&SystemToday) {}

// The source must hold a callable: Today() calls it without a test, and an empty std::function
// throws.
void WindowCardEntryPlatform::SetDateSource(DateSource today) { m_today = std::move(today); }

void WindowCardEntryPlatform::SetRefusalSource(RefusalSource refusals) { m_refusals = std::move(refusals); }

cardentry::CardEntry WindowCardEntryPlatform::ReadEntry() const {
    using cardentry::CardField;
    cardentry::CardEntry entry;
    entry.type = ChosenCardType().value_or(cardtext::CardType::Visa);
    entry.number = CardNumber();
    entry.month = FieldText(CardField::Month);
    entry.year = FieldText(CardField::Year);
    entry.csc = FieldText(CardField::Csc);
    entry.name = FieldText(CardField::Name);
    // The refusal source is optional; without it both refusals stay as CardEntry starts them.
    if (m_refusals) {
        entry.monthRefusal = m_refusals(CardField::Month);
        entry.yearRefusal = m_refusals(CardField::Year);
    }
    return entry;
}

secure::SecureString WindowCardEntryPlatform::FieldText(cardentry::CardField field) const {
    return SecureUtf8(m_form.Text(field));
}

secure::SecureString WindowCardEntryPlatform::CardNumber() const {
    secure::SecureString number;
    // An empty box adds nothing, so boxes holding "12", "" and "34" would join to "1234" with no
    // trace of the gap.
    for (const cardentry::CardField box : cardentry::kNumberBoxFields) {
        number += FieldText(box);
    }
    return number;
}

std::optional<cardtext::CardType> WindowCardEntryPlatform::ChosenCardType() const { return m_form.ChosenCardType(); }

void WindowCardEntryPlatform::AppendResultLine(const std::string& line, const cardentry::CardEntry& entry) {
    // The label is built from entry, not from the controls, so it describes the card that was
    // passed in.
    m_resultBox.AppendCardText(QString::fromStdString(line),
                               ResultLineLabel(entry.number, QString::fromUtf8(entry.month.data(), entry.month.size()),
                                               QString::fromUtf8(entry.year.data(), entry.year.size())));
}

void WindowCardEntryPlatform::SetClipboardText(const std::string& text) {
    m_clipboard.Offer(QString::fromStdString(text));
}

void WindowCardEntryPlatform::ShowError(const std::string& message, std::optional<cardentry::CardField> field) {
    Messages().ShowWarning(&m_window, QString::fromStdString(message),
                           QString::fromUtf8(cardentry::messages::kErrorCaption));
    // The focus is set after the call that shows the message, and stays where it is when no field
    // is named.
    if (field) {
        m_form.Focus(*field);
    }
}

void WindowCardEntryPlatform::ShowSuccess(const std::string& message) {
    Messages().ShowInformation(&m_window, QString::fromStdString(message),
                               QString::fromUtf8(cardentry::messages::kSuccessCaption));
}

cardentry::CalendarDate WindowCardEntryPlatform::Today() const {
    const QDate today = m_today();
    return {today.year(), today.month()};
}

}  // namespace veskary::gui
