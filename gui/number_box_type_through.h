#pragma once

#include <QObject>

#include <array>

class QLineEdit;

namespace veskary::gui {

// Lets the user type a card number straight through the four number boxes:
// a digit typed into a full box goes on into the next box, which takes the
// focus and has its digits replaced, and Backspace in an empty box deletes
// the last digit of the one before. Tab still moves one box at a time.
class NumberBoxTypeThrough : public QObject {
    Q_OBJECT

public:
    using NumberBoxes = std::array<QLineEdit*, 4>;

    NumberBoxTypeThrough(const NumberBoxes& boxes, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumberBoxes m_boxes;
};

}  // namespace veskary::gui
