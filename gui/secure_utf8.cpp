#include "gui/secure_utf8.h"

#include <openssl/crypto.h>

#include <QByteArray>

namespace veskary::gui {

crypto::SecureString SecureUtf8(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    crypto::SecureString secure(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    OPENSSL_cleanse(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return secure;
}

}  // namespace veskary::gui
