#include "gui/card_field_menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace veskary::gui {

std::unique_ptr<QMenu> CardFieldContextMenu(QLineEdit& field) {
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    // The actions are known by their captions alone, which may carry their
    // shortcut after a tab.
    const QString cut = QLineEdit::tr("Cu&t");
    const QString copy = QLineEdit::tr("&Copy");
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(cut) || action->text().startsWith(copy)) {
            action->setEnabled(false);
        }
    }
    return menu;
}

}  // namespace veskary::gui
