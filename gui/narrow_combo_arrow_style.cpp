/*
 * Narrows a combo box's drop-down arrow to a fixed width and gives the freed pixels to the edit
 * field; other controls keep the base style's rectangles.
 */
#include "gui/narrow_combo_arrow_style.h"

#include <QStyleOptionComplex>

namespace veskary::gui {
namespace {

constexpr int kArrowWidth = 13;

}  // namespace

QRect NarrowComboArrowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                            SubControl subControl, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_ComboBox || (subControl != SC_ComboBoxArrow && subControl != SC_ComboBoxEditField)) {
        return rect;
    }
    // Both parts shift by this same amount: a 20 pixel arrow leaves 20 - 13 = 7, so the arrow
    // loses 7 and the field gains 7. An arrow already 13 or narrower is left alone.
    const int spare = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() - kArrowWidth;
    if (spare <= 0) {
        return rect;
    }
    const bool arrowOnRight = option->direction != Qt::RightToLeft;
    if (subControl == SC_ComboBoxArrow) {
        arrowOnRight ? rect.setLeft(rect.left() + spare) : rect.setRight(rect.right() - spare);
    } else {
        arrowOnRight ? rect.setRight(rect.right() + spare) : rect.setLeft(rect.left() - spare);
    }
    return rect;
}

}  // namespace veskary::gui
