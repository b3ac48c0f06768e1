#include "gui_test_support.h"

#include <QApplication>
#include <QTest>

namespace veskary::test {

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}  // namespace veskary::test
