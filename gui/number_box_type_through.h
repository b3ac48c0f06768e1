#pragma once

#include <QObject>

namespace veskary::gui {

class NumberLineBoxes;

// Lets the user type a card number straight through the four number boxes
// as one line: a character typed anywhere goes in at the caret and moves
// what follows it on through the boxes; Backspace and Delete take the
// character before or after the caret whichever box it is in, and pull what
// follows back. Tab still moves one box at a time.
class NumberBoxTypeThrough : public QObject {
    Q_OBJECT

public:
    NumberBoxTypeThrough(NumberLineBoxes& line, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumberLineBoxes& m_line;
};

}  // namespace veskary::gui
