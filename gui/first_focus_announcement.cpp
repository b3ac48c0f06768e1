/*
 * Sets each caret to where it already stands, so no text or caret moves.
 */
#include "gui/first_focus_announcement.h"

#include <QLineEdit>

namespace veskary::gui {

void PlaceCaretsBeforeFirstFocus(const std::vector<QLineEdit*>& fields) {
    for (QLineEdit* field : fields) {
        field->setCursorPosition(field->cursorPosition());
    }
}

}  // namespace veskary::gui
