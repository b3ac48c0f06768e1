#pragma once

#include <QClipboard>
#include <QObject>

class QLineEdit;
class QContextMenuEvent;

namespace veskary::gui {

class NumberLineBoxes;

// A paste into any of the four number boxes, by the keyboard, the context
// menu or the X11 middle button, goes into the number's line at the caret as
// typing would: a card number as printed or copied, in groups split by
// spaces, dashes or dots, gives its digits, which run on through the boxes;
// a paste that would not fit is refused and said so.
class CardNumberPasteFilter : public QObject {
    Q_OBJECT

public:
    CardNumberPasteFilter(NumberLineBoxes& line, QObject* parent);

    // Returns false when the paste was refused.
    bool Paste(QLineEdit& box, QClipboard::Mode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowContextMenu(QLineEdit* box, const QContextMenuEvent& event);

    NumberLineBoxes& m_line;
};

}  // namespace veskary::gui
