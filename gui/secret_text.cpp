#include "gui/secret_text.h"

#include <QMimeData>
#include <QString>

namespace veskary::gui {

namespace {

constexpr char kHintFormat[] = "x-kde-passwordManagerHint";
constexpr char kSecret[] = "secret";

}  // namespace

QMimeData* SecretTextMimeData(const QString& text) {
    auto* offered = new QMimeData;
    offered->setText(text);
    offered->setData(QString::fromLatin1(kHintFormat), QByteArray(kSecret));
    return offered;
}

bool IsSecretText(const QMimeData* data) {
    return data != nullptr && data->data(QString::fromLatin1(kHintFormat)) == QByteArray(kSecret);
}

}  // namespace veskary::gui
