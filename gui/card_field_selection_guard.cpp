#include "gui/card_field_selection_guard.h"

#include "gui/card_field_menu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace veskary::gui {

CardFieldSelectionGuard::CardFieldSelectionGuard(std::vector<QLineEdit*> fields, QObject* parent)
    : QObject(parent), m_fields(std::move(fields)) {
    for (QLineEdit* field : m_fields) {
        // A drag would hand the text over just the same; the fields never
        // allowed one, and this keeps it so.
        field->setDragEnabled(false);
        field->installEventFilter(this);
    }
    // Whatever way is left, the text goes again before any other program can
    // ask for it: the request could only be answered on a later turn of the
    // event loop.
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this,
            &CardFieldSelectionGuard::WithdrawFieldText);
}

bool CardFieldSelectionGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The left button's release is where the line edit hands the
        // selection over, and all it does besides; the selection itself was
        // made while the button was down.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::KeyPress:
        return HandleSelectingKey(*field, *static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
        ShowMenuWithoutCopy(*field, *static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        return false;
    }
}

// The keys that leave text selected, done by the line edit's own functions,
// which, unlike its key handling, leave PRIMARY alone.
bool CardFieldSelectionGuard::HandleSelectingKey(QLineEdit& field, const QKeyEvent& key) {
    if (key.matches(QKeySequence::SelectAll)) {
        field.selectAll();
    } else if (key.matches(QKeySequence::SelectNextChar)) {
        field.cursorForward(true);
    } else if (key.matches(QKeySequence::SelectPreviousChar)) {
        field.cursorBackward(true);
    } else if (key.matches(QKeySequence::SelectNextWord)) {
        field.cursorWordForward(true);
    } else if (key.matches(QKeySequence::SelectPreviousWord)) {
        field.cursorWordBackward(true);
    } else if (key.matches(QKeySequence::SelectStartOfLine) || key.matches(QKeySequence::SelectStartOfBlock)) {
        field.home(true);
    } else if (key.matches(QKeySequence::SelectEndOfLine) || key.matches(QKeySequence::SelectEndOfBlock)) {
        field.end(true);
    } else if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut)) {
        // Refused: the text would leave the window in the clear.
    } else if (key.matches(QKeySequence::Undo)) {
        field.undo();
    } else if (key.matches(QKeySequence::Redo)) {
        field.redo();
    } else {
        return false;
    }
    return true;
}

void CardFieldSelectionGuard::ShowMenuWithoutCopy(QLineEdit& field, const QContextMenuEvent& event) {
    CardFieldContextMenu(field)->exec(event.globalPos());
}

void CardFieldSelectionGuard::WithdrawFieldText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsSelection()) {
        return;
    }
    const QString selection = clipboard->text(QClipboard::Selection);
    const bool fromCardField = std::any_of(m_fields.begin(), m_fields.end(), [&](const QLineEdit* field) {
        return field->hasSelectedText() && field->selectedText() == selection;
    });
    if (fromCardField) {
        clipboard->clear(QClipboard::Selection);
    }
}

}  // namespace veskary::gui
