#pragma once

#include "cardentry/card_number_paste.h"

#include <QClipboard>
#include <QObject>

#include <array>

class QLineEdit;
class QContextMenuEvent;

namespace veskary::gui {

// Lets a whole card number pasted into any of the four number boxes fill all
// four, by the keyboard, the context menu or the X11 middle button. Any other
// paste is left to the box, which pastes as usual.
class CardNumberPasteFilter : public QObject {
    Q_OBJECT

public:
    using NumberBoxes = std::array<QLineEdit*, 4>;

    CardNumberPasteFilter(const NumberBoxes& boxes, QObject* parent);

    // Fills the four boxes when the clipboard holds a whole card number;
    // otherwise leaves everything alone and returns false.
    bool PasteWholeCardNumber(QClipboard::Mode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowContextMenu(QLineEdit* box, const QContextMenuEvent& event);

    NumberBoxes m_boxes;
};

}  // namespace veskary::gui
