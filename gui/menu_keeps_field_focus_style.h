#pragma once

#include <QProxyStyle>

namespace veskary::gui {

// With the desktop style, a tap of Alt alone, or Esc out of an open menu,
// leaves the menu bar holding the keyboard: what the clerk types next lands
// in no field, a letter opens a menu and Return runs an entry. Set on the
// menu bar, this style keeps the keyboard in the field that had it; the
// menus still open with Alt and their letter, and by the mouse.
class MenuKeepsFieldFocusStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

}  // namespace veskary::gui
