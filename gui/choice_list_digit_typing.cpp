#include "gui/choice_list_digit_typing.h"

#include "gui/digit_key.h"
#include "gui/field_hint.h"
#include "gui/secure_utf8.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace veskary::gui {

ChoiceListDigitTyping::ChoiceListDigitTyping(QComboBox& list, Chooser choose, Hint hint)
    : QObject(&list), m_list(list), m_choose(std::move(choose)), m_hint(std::move(hint)) {
    // An item picked by arrow keys or the mouse is a choice too.
    connect(&m_list, &QComboBox::activated, this, [this] { Reset(); });
    m_list.installEventFilter(this);
    // With the list open, the keys go to its items.
    m_list.view()->installEventFilter(this);
}

void ChoiceListDigitTyping::Reset() {
    m_numberGoesOn = false;
    m_waitsForChoice = false;
    m_digits.clear();
    MarkFieldHint(m_list, nullptr);
}

void ChoiceListDigitTyping::RequireChoice(const QString& message) {
    Reset();
    m_list.setCurrentIndex(-1);
    MarkFieldHint(m_list, message.toUtf8().constData());
    m_waitsForChoice = true;
}

std::optional<cardentry::ListRefusal> ChoiceListDigitTyping::Refusal() const {
    if (HasFieldHint(m_list)) {
        return m_waitsForChoice ? cardentry::ListRefusal::NotChosen : cardentry::ListRefusal::DigitsNotUnderstood;
    }
    if (m_numberGoesOn && m_choose(SecureUtf8(m_digits)).choice == cardentry::DigitChoice::Unfinished) {
        return cardentry::ListRefusal::DigitsNotUnderstood;
    }
    return std::nullopt;
}

bool ChoiceListDigitTyping::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched == m_list.view() && m_list.view()->isVisible()) {
        // Enter in the open list chooses an item. The list closes before the
        // window's shortcuts are looked at, so unless the key is claimed here
        // Enter would run Go too, on an entry still being changed.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == &m_list && !m_list.view()->isVisible()) {
        EndNumber();
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsDigitKey(*key)) {
        // Enter for Go leaves a number unfinished as it is, for Go to refuse.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
            EndNumber();
        }
        return false;
    }
    TypeDigit(key->text()[0]);
    return true;
}

void ChoiceListDigitTyping::TypeDigit(QChar digit) {
    if (!m_numberGoesOn) {
        m_digits.clear();
        m_indexBefore = CurrentIndex();
    }
    m_digits += digit;
    const cardentry::TypedChoice typed = m_choose(SecureUtf8(m_digits));
    m_numberGoesOn = typed.canGoOn;
    switch (typed.choice) {
    case cardentry::DigitChoice::Chosen:
        Select(typed.index);
        m_waitsForChoice = false;
        MarkFieldHint(m_list, nullptr);
        break;
    case cardentry::DigitChoice::Unfinished:
        // Whatever an earlier part of the number chose is not what it names.
        Select(m_indexBefore);
        break;
    case cardentry::DigitChoice::NoSuchItem:
        NamedNothing();
        break;
    }
}

void ChoiceListDigitTyping::EndNumber() {
    const bool unfinished =
        m_numberGoesOn && m_choose(SecureUtf8(m_digits)).choice == cardentry::DigitChoice::Unfinished;
    m_numberGoesOn = false;
    if (unfinished) {
        NamedNothing();
    }
}

void ChoiceListDigitTyping::NamedNothing() {
    m_numberGoesOn = false;
    m_waitsForChoice = false;
    Select(m_indexBefore);
    MarkFieldHint(m_list, m_hint().toUtf8().constData());
}

// With the list open, digits move the highlight, and Enter or a click
// chooses as usual; Escape still leaves the list as it was.
int ChoiceListDigitTyping::CurrentIndex() const {
    return m_list.view()->isVisible() ? m_list.view()->currentIndex().row() : m_list.currentIndex();
}

void ChoiceListDigitTyping::Select(int index) {
    if (!m_list.view()->isVisible()) {
        m_list.setCurrentIndex(index);
    } else if (index >= 0) {
        m_list.view()->setCurrentIndex(m_list.model()->index(index, m_list.modelColumn()));
    }
}

}  // namespace veskary::gui
