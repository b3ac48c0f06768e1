#pragma once

#include "cardentry/card_form.h"
#include "cardtext/card_number.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace veskary::gui {

// Which control of the card entry window holds each field of the form, and
// the two buttons of the card type. Everything that reads a field, marks it
// or takes the user back to it finds the control here, so a field and its
// control are paired in one place.
class CardFormWidgets {
public:
    using Row = std::pair<cardentry::CardField, QWidget*>;
    using Table = std::array<Row, cardentry::kCardFields.size()>;

    // Every field must have exactly one control, an edit box or a list.
    CardFormWidgets(const Table& table, QRadioButton& masterCard, QRadioButton& visa);

    QWidget& Widget(cardentry::CardField field) const;
    // What the field shows: an edit box's text, a list's chosen item.
    QString Text(cardentry::CardField field) const;
    // Puts the keyboard on the field with its text selected, so what the
    // user types next replaces it; for a number box, the whole number, when
    // the number is typed as one line.
    void Focus(cardentry::CardField field) const;
    void SetWholeNumberSelection(std::function<void()> selectWholeNumber);

    const std::array<QLineEdit*, cardentry::kNumberBoxes>& NumberBoxes() const { return m_numberBoxes; }
    // The fields typed into rather than chosen from, in the order of the form.
    const std::vector<QLineEdit*>& TypedFields() const { return m_typedFields; }

    // Nothing while neither is chosen.
    std::optional<cardtext::CardType> ChosenCardType() const;
    void ChooseCardType(cardtext::CardType cardType) const;

private:
    std::array<QWidget*, cardentry::kCardFields.size()> m_widgets{};
    std::array<QLineEdit*, cardentry::kNumberBoxes> m_numberBoxes{};
    std::vector<QLineEdit*> m_typedFields;
    QRadioButton& m_masterCard;
    QRadioButton& m_visa;
    std::function<void()> m_selectWholeNumber;
};

}  // namespace veskary::gui
