#pragma once

#include <QKeyEvent>

namespace veskary::gui {

// A key that types one digit, with no shortcut modifier held.
inline bool IsDigitKey(const QKeyEvent& key) {
    const QString text = key.text();
    return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9') &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace veskary::gui
