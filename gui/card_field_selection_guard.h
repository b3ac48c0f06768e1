#pragma once

#include <QObject>

#include <vector>

class QKeyEvent;
class QLineEdit;

namespace veskary::gui {

// On X11 a line edit hands its selected text to the PRIMARY selection when
// the mouse button is let go and after every key that leaves text selected,
// where any program and any clipboard history can read it. Card fields keep
// their text to themselves: selecting still works, by mouse and by keys,
// only that hand-over is dropped. Copy and Cut still reach the clipboard, as
// the user asked for them.
class CardFieldSelectionGuard : public QObject {
    Q_OBJECT

public:
    CardFieldSelectionGuard(std::vector<QLineEdit*> fields, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool HandleSelectingKey(QLineEdit& field, const QKeyEvent& key);
    void WithdrawFieldText();

    std::vector<QLineEdit*> m_fields;
};

}  // namespace veskary::gui
