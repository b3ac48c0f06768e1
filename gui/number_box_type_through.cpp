#include "gui/number_box_type_through.h"

#include "gui/digit_key.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace veskary::gui {
namespace {

bool IsFull(const QLineEdit& box) { return box.text().size() >= box.maxLength(); }

// A full box whose caret stands at its end: the next digit has nowhere to go.
bool TypesPastTheEnd(const QLineEdit& box) {
    return IsFull(box) && !box.hasSelectedText() && box.cursorPosition() == box.text().size();
}

}  // namespace

NumberBoxTypeThrough::NumberBoxTypeThrough(const NumberBoxes& boxes, QObject* parent)
    : QObject(parent), m_boxes(boxes) {
    for (QLineEdit* box : m_boxes) {
        box->installEventFilter(this);
    }
}

bool NumberBoxTypeThrough::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto found = std::find(m_boxes.begin(), m_boxes.end(), watched);
    if (found == m_boxes.end() || (*found)->isReadOnly()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit& box = **found;
    if (IsDigitKey(*key) && TypesPastTheEnd(box)) {
        if (found + 1 == m_boxes.end()) {
            return false;
        }
        // Digits typed on replace what the next box holds: a number typed
        // again after an error must not leave the old digits behind.
        QLineEdit* next = *(found + 1);
        next->setFocus(Qt::OtherFocusReason);
        next->selectAll();
        QCoreApplication::sendEvent(next, key);
        return true;
    }
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier && box.text().isEmpty() &&
        found != m_boxes.begin()) {
        // The same press deletes the digit before the caret there, as if the
        // boxes were one line.
        QLineEdit* previous = *(found - 1);
        previous->setFocus(Qt::OtherFocusReason);
        previous->deselect();
        previous->setCursorPosition(previous->text().size());
        QCoreApplication::sendEvent(previous, key);
        return true;
    }
    return false;
}

}  // namespace veskary::gui
