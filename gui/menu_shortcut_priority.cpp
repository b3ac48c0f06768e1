#include "gui/menu_shortcut_priority.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace veskary::gui {

MenuShortcutPriority::MenuShortcutPriority(const QAction& action, QObject* parent)
    : QObject(parent), m_action(action) {}

void MenuShortcutPriority::WatchChildrenOf(const QObject& window) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        widget->installEventFilter(this);
    }
}

bool MenuShortcutPriority::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_action.isEnabled() || !m_action.shortcuts().contains(QKeySequence(key->keyCombination()))) {
        return false;
    }
    // Declining the override hands the key to the shortcut map.
    event->ignore();
    return true;
}

}  // namespace veskary::gui
