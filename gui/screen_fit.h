#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace veskary::gui {

// Where a window frame of frameSize goes when it is wanted at designed (its
// top-left corner) but must lie inside available: the designed place when
// it fits, else moved just far enough; a frame larger than available keeps
// to its top-left corner.
QPoint FittedPosition(QPoint designed, QSize frameSize, const QRect& available);

// Moves a top-level window, still at its designed place, inside the area
// its screen leaves for windows; mayShrink lets a resizable window give up
// size where moving is not enough.
void KeepOnScreen(QWidget& window, bool mayShrink);

}  // namespace veskary::gui
