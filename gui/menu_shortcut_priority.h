#pragma once

#include <QObject>

class QAction;

namespace veskary::gui {

// An edit box claims some keys for itself before the window's shortcuts see
// them: Ctrl+X is Cut there. Installed on the window's widgets, this lets the
// given action's shortcut win, so the menu works wherever the focus is,
// except in a text box with selected text, where the box keeps the key.
class MenuShortcutPriority : public QObject {
    Q_OBJECT

public:
    MenuShortcutPriority(const QAction& action, QObject* parent);

    // Watches every widget inside window.
    void WatchChildrenOf(const QObject& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QAction& m_action;
};

}  // namespace veskary::gui
