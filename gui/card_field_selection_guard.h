#pragma once

#include <QObject>

#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;

namespace veskary::gui {

// On X11 a line edit hands its selected text to the PRIMARY selection when
// the mouse button is let go and after every key that leaves text selected,
// where any program and any clipboard history can read it. Card fields keep
// their text to themselves: selecting still works, by mouse and by keys,
// only that hand-over is dropped. Copy and Cut, by key or by the field's
// menu, do nothing: a card field's text never reaches the clipboard, where
// it would wait, unmarked, for the next paste anywhere.
class CardFieldSelectionGuard : public QObject {
    Q_OBJECT

public:
    CardFieldSelectionGuard(std::vector<QLineEdit*> fields, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool HandleSelectingKey(QLineEdit& field, const QKeyEvent& key);
    static void ShowMenuWithoutCopy(QLineEdit& field, const QContextMenuEvent& event);
    void WithdrawFieldText();

    std::vector<QLineEdit*> m_fields;
};

}  // namespace veskary::gui
