#include "gui/card_field_selection_guard.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace veskary::gui {

CardFieldSelectionGuard::CardFieldSelectionGuard(std::initializer_list<QLineEdit*> fields, QObject* parent)
    : QObject(parent) {
    for (QLineEdit* field : fields) {
        // A drag would hand the text over just the same; the fields never
        // allowed one, and this keeps it so.
        field->setDragEnabled(false);
        field->installEventFilter(this);
    }
}

bool CardFieldSelectionGuard::eventFilter(QObject* /*watched*/, QEvent* event) {
    // The left button's release is where the line edit hands the selection
    // over, and all it does besides; the selection itself was made while
    // the button was down.
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

}  // namespace veskary::gui
