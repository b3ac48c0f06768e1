/*
 * Answers no when asked whether Alt alone may move the keyboard to the menu bar; other hints keep
 * the base style's answer.
 */
#include "gui/menu_keeps_field_focus_style.h"

namespace veskary::gui {

int MenuKeepsFieldFocusStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                        QStyleHintReturn* returnData) const {
    if (hint == SH_MenuBar_AltKeyNavigation) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace veskary::gui
