#pragma once

#include "cardentry/expiry_typing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string_view>

class QComboBox;

namespace veskary::gui {

// Lets digits typed into a choice-only list pick its item as the card prints
// it, instead of the list's own search by first letters, which takes 5 for
// the first item and 28 for the item after the first 2. Digits typed less
// than a second apart make one number. A number that names no item leaves
// the list as it was before the number began and marks it, as a number box
// that can no longer pass is marked; choosing an item takes the mark away.
class ChoiceListDigitTyping : public QObject {
    Q_OBJECT

public:
    using Chooser = std::function<cardentry::TypedChoice(std::string_view digits)>;
    // The mark's message, asked for when the mark is made.
    using Hint = std::function<QString()>;

    ChoiceListDigitTyping(QComboBox& list, Chooser choose, Hint hint);

    // Ends any number begun and takes the mark away.
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypeDigit(QChar digit);
    void NamedNothing();
    int CurrentIndex() const;
    void Select(int index);

    QComboBox& m_list;
    Chooser m_choose;
    Hint m_hint;
    QString m_digits;
    int m_indexBefore = -1;
    QElapsedTimer m_sinceLastDigit;
    // A number left unfinished names nothing once the pause shows it ended.
    QTimer m_pause;
};

}  // namespace veskary::gui
