/*
 * Fits a window into its screen's free area, counting the frame as well as the contents.
 * KeepOnScreen shrinks the window first, where allowed. FittedPosition then places the final outer
 * size.
 */
#include "gui/screen_fit.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace veskary::gui {
namespace {

// The window manager's frame, once the window has one; before that a title
// bar and thin borders as the style draws them.
QSize FrameExtra(const QWidget& window) {
    const QSize known = window.frameGeometry().size() - window.size();
    if (!known.isEmpty()) {
        return known;
    }
    const int border = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {border * 2, title + border * 2};
}

}  // namespace

QPoint FittedPosition(QPoint designed, QSize frameSize, const QRect& available) {
    // QRect::right() is the last column inside, hence the + 1: in columns 0 to 1919, a frame 400
    // wide wanted at 1700 goes to 1520. The outer max lets the left edge win when the frame is too
    // wide: a width of 2000 gives -80, then 0.
    const int x = std::max(available.left(), std::min(designed.x(), available.right() + 1 - frameSize.width()));
    const int y = std::max(available.top(), std::min(designed.y(), available.bottom() + 1 - frameSize.height()));
    return {x, y};
}

void KeepOnScreen(QWidget& window, bool mayShrink) {
    const QScreen* screen = QGuiApplication::screenAt(window.pos());
    if (screen == nullptr) {
        screen = window.screen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize extra = FrameExtra(window);
    if (mayShrink) {
        const QSize room = available.size() - extra;
        // The minimum size is applied last, so it wins even where the result is still too big for
        // the screen.
        const QSize fitted = window.size().boundedTo(room).expandedTo(window.minimumSize());
        if (fitted != window.size()) {
            window.resize(fitted);
        }
    }
    const QPoint fitted = FittedPosition(window.pos(), window.size() + extra, available);
    if (fitted != window.pos()) {
        window.move(fitted);
    }
}

}  // namespace veskary::gui
