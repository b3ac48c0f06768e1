#pragma once

#include <QProxyStyle>

namespace veskary::gui {

// The expiry lists are 49 pixels wide, sized for a classic drop-down button;
// today's styles draw a wider one and cut "2026" down to "202". A slimmer
// button gives the text its room and keeps the designed size.
class NarrowComboArrowStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
};

}  // namespace veskary::gui
