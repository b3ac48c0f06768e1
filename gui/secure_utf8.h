#pragma once

#include "secure/secure_string.h"

#include <QString>

namespace veskary::gui {

// A box's text as UTF-8 for the card entry logic. Qt keeps the text itself
// in a QString, which no one can wipe reliably; the text leaves Qt once,
// into a SecureString, and the bytes made on the way are wiped.
secure::SecureString SecureUtf8(const QString& text);

}  // namespace veskary::gui
