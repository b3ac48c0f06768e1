#pragma once

#include <QObject>

#include <initializer_list>

class QLineEdit;

namespace veskary::gui {

// On X11 a line edit hands its selected text to the PRIMARY selection when
// the mouse button is let go, where any program and any clipboard history
// can read it. Card fields keep their text to themselves: selecting still
// works, only that hand-over is dropped. Copy and Cut still reach the
// clipboard, as the user asked for them.
class CardFieldSelectionGuard : public QObject {
    Q_OBJECT

public:
    CardFieldSelectionGuard(std::initializer_list<QLineEdit*> fields, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace veskary::gui
