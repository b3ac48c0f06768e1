/*
 * Puts the text and the hint side by side in a new, unparented QMimeData that the caller receives.
 */
#include "gui/secret_text.h"

#include <QMimeData>
#include <QString>

namespace veskary::gui {

QMimeData* SecretTextMimeData(const QString& text) {
    auto* offered = new QMimeData;
    offered->setText(text);
    offered->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    return offered;
}

}  // namespace veskary::gui
