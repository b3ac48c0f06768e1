#pragma once

#include "cardentry/entry_fault.h"
#include "cardentry/expiry_typing.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

class QComboBox;

namespace veskary::gui {

// Lets digits typed into a choice-only list pick its item as the card prints
// it, instead of the list's own search by first letters, which takes 5 for
// the first item and 28 for the item after the first 2. Digits typed one
// after another make one number for as long as more digits could still name
// an item, however slowly they come, so 12 is never taken for 1 and then 2.
// A number that names no item leaves the list as it was before the number
// began and marks it, as a number box that can no longer pass is marked;
// choosing an item takes the mark away. While the list is marked, or holds
// a number not yet finished, Go must not read it.
class ChoiceListDigitTyping : public QObject {
    Q_OBJECT

public:
    using Chooser = std::function<cardentry::TypedChoice(std::string_view digits)>;
    // The mark's message, asked for when the mark is made.
    using Hint = std::function<QString()>;

    ChoiceListDigitTyping(QComboBox& list, Chooser choose, Hint hint);

    // Ends any number begun and takes the mark away.
    void Reset();
    // Shows no item and marks the list with message until the user chooses
    // one.
    void RequireChoice(const QString& message);
    // Why Go must not read the list as it shows: it waits for a choice, or
    // digits typed named nothing or are not finished.
    std::optional<cardentry::ListRefusal> Refusal() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypeDigit(QChar digit);
    // A number left unfinished names nothing once the user goes on.
    void EndNumber();
    void NamedNothing();
    int CurrentIndex() const;
    void Select(int index);

    QComboBox& m_list;
    Chooser m_choose;
    Hint m_hint;
    QString m_digits;
    int m_indexBefore = -1;
    // Whether the next digit carries on m_digits.
    bool m_numberGoesOn = false;
    // Whether the mark asks for this entry's own item (RequireChoice).
    bool m_waitsForChoice = false;
};

}  // namespace veskary::gui
