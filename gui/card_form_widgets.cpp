/*
 * Ties the fields of a card entry to the controls of a form, so that callers can read and focus
 * them by field. The constructor checks the whole table and throws std::logic_error if it does not
 * fit; the lookups and casts in the other methods rely on those checks. The card type stands
 * apart, held by two radio buttons rather than a table row.
 */
#include "gui/card_form_widgets.h"

#include "cardtext/card_number.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace veskary::gui {
namespace {

using cardentry::CardField;

// The enum value is the index into m_widgets, so renumbering the fields moves their slots.
std::size_t Slot(CardField field) { return static_cast<std::size_t>(field); }

std::string FieldName(CardField field) { return "card field " + std::to_string(Slot(field)); }

}  // namespace

CardFormWidgets::CardFormWidgets(const Table& table, QRadioButton& masterCard, QRadioButton& visa)
    : m_masterCard(masterCard), m_visa(visa) {
    for (const auto& [field, widget] : table) {
        if (widget == nullptr || (qobject_cast<QLineEdit*>(widget) == nullptr &&
                                  qobject_cast<QComboBox*>(widget) == nullptr)) {
            throw std::logic_error(FieldName(field) + " has no edit box or list");
        }
        // The bound is tested first, so the second test never reads past the array.
        if (Slot(field) >= m_widgets.size() || m_widgets[Slot(field)] != nullptr) {
            throw std::logic_error(FieldName(field) + " has more than one control");
        }
        m_widgets[Slot(field)] = widget;
    }
    // As many rows as fields and none twice: every field has its control.
    for (std::size_t box = 0; box < m_numberBoxes.size(); ++box) {
        m_numberBoxes[box] = qobject_cast<QLineEdit*>(&Widget(cardentry::kNumberBoxFields[box]));
        if (m_numberBoxes[box] == nullptr) {
            throw std::logic_error(FieldName(cardentry::kNumberBoxFields[box]) + " is not an edit box");
        }
    }
    for (const CardField field : cardentry::kCardFields) {
        if (auto* edit = qobject_cast<QLineEdit*>(&Widget(field))) {
            m_typedFields.push_back(edit);
        }
    }
}

QWidget& CardFormWidgets::Widget(CardField field) const { return *m_widgets.at(Slot(field)); }

QString CardFormWidgets::Text(CardField field) const {
    QWidget& widget = Widget(field);
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        return edit->text();
    }
    // The constructor let in only edit boxes and lists, so what is not an edit box here must be a
    // list.
    return static_cast<const QComboBox&>(widget).currentText();
}

void CardFormWidgets::Focus(CardField field) const {
    // Any number box leads to the whole number being selected; until a function is set, only the
    // box asked for is.
    if (m_selectWholeNumber && std::find(cardentry::kNumberBoxFields.begin(), cardentry::kNumberBoxFields.end(),
                                         field) != cardentry::kNumberBoxFields.end()) {
        m_selectWholeNumber();
        return;
    }
    QWidget& widget = Widget(field);
    widget.setFocus(Qt::OtherFocusReason);
    // A line edit does not select its text by itself for this focus reason, so it is done here.
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->selectAll();
    }
}

void CardFormWidgets::SetWholeNumberSelection(std::function<void()> selectWholeNumber) {
    m_selectWholeNumber = std::move(selectWholeNumber);
}

std::optional<cardtext::CardType> CardFormWidgets::ChosenCardType() const {
    if (m_masterCard.isChecked()) {
        return cardtext::CardType::MasterCard;
    }
    // The explicit optional gives both branches a common type; with neither button checked the
    // result is empty.
    return m_visa.isChecked() ? std::optional(cardtext::CardType::Visa) : std::nullopt;
}

void CardFormWidgets::ChooseCardType(cardtext::CardType cardType) const {
    (cardType == cardtext::CardType::MasterCard ? m_masterCard : m_visa).setChecked(true);
}

}  // namespace veskary::gui
