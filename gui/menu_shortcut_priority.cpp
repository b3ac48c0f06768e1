#include "gui/menu_shortcut_priority.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace veskary::gui {
namespace {

// Selected text in a text box makes the key mean what it means everywhere
// else: Cut. Ending the program there would throw the user's work away.
bool HoldsSelectedText(const QObject* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return line->hasSelectedText();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return text->textCursor().hasSelection();
    }
    return false;
}

}  // namespace

MenuShortcutPriority::MenuShortcutPriority(const QAction& action, QObject* parent)
    : QObject(parent), m_action(action) {}

void MenuShortcutPriority::WatchChildrenOf(const QObject& window) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        widget->installEventFilter(this);
    }
}

bool MenuShortcutPriority::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_action.isEnabled() || !m_action.shortcuts().contains(QKeySequence(key->keyCombination()))) {
        return false;
    }
    if (HoldsSelectedText(watched)) {
        // Claiming the override keeps the key from the shortcut map even in
        // the read-only result box, which has no Cut of its own.
        event->accept();
        return true;
    }
    // Declining the override hands the key to the shortcut map.
    event->ignore();
    return true;
}

}  // namespace veskary::gui
