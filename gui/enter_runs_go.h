#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace veskary::gui {

// Enter in any control of the form runs Go; in an open list, whose popup is
// a window of its own, it only chooses the item, and in the menu bar, which
// lies outside the form, it opens the menu. The key is taken where
// the keys arrive in the order typed: a screen reader's bridge holds each
// typed key until the reader has seen it, while a window shortcut fires as
// soon as its key is pressed, so with a shortcut "pat" and Enter typed
// quickly ran Go before the t arrived, and sent the name "PA".
class EnterRunsGo : public QObject {
    Q_OBJECT

public:
    // Watches every control inside form.
    EnterRunsGo(std::function<void()> go, QWidget& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_go;
    QWidget& m_form;
};

}  // namespace veskary::gui
