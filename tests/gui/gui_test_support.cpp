#include "gui_test_support.h"

#include "crypto/veskary_crypto.h"
#include "gui/frm_vesk_help.h"
#include "support/test_support.h"

#include <QApplication>
#include <QTest>

#include <vector>

namespace veskary::test {

QString ExpectedHexText(const std::string& plaintext) {
    std::vector<char> hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(plaintext.size()));
    if (EncryptString(plaintext.c_str(), hex.data(), static_cast<int>(plaintext.size()), kSettingsKeyHex,
                      kSettingsIvHex) != VESKARY_CRYPTO_OK) {
        throw std::runtime_error("EncryptString failed for the expected text");
    }
    return QString::fromLatin1(hex.data());
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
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
