/*
 * Converts through a temporary byte array, which is wiped only after the SecureString has copied
 * its bytes.
 */
#include "gui/secure_utf8.h"

#include "secure/wipe.h"

#include <QByteArray>

namespace veskary::gui {

secure::SecureString SecureUtf8(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    secure::SecureString secure(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    secure::Wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return secure;
}

}  // namespace veskary::gui
