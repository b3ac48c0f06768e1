/*
 * Puts a window in front for tests that send keys, and finds the help windows among the
 * application's top-level widgets.
 */
#include "gui_test_support.h"

#include "gui/frm_vesk_help.h"

#include <QApplication>
#include <QTest>

namespace veskary::test {

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // Gives false if the window is not active within Qt's default timeout.
    return QTest::qWaitForWindowActive(&window);
}

std::vector<gui::TfrmVESKHelp*> HelpWindows() {
    std::vector<gui::TfrmVESKHelp*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<gui::TfrmVESKHelp*>(window)) {
            found.push_back(help);
        }
    }
    return found;
}

}  // namespace veskary::test
