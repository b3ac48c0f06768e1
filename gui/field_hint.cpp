#include "gui/field_hint.h"

#include <QVariant>
#include <QWidget>

namespace veskary::gui {
namespace {

constexpr char kOwnToolTip[] = "veskaryOwnToolTip";
constexpr char kHintMessage[] = "veskaryHintMessage";

const QString& MarkStyle() {
    static const QString style =
        QStringLiteral("QLineEdit, QComboBox { border: 2px solid #c8102e; border-radius: 2px; padding: 0px; }");
    return style;
}

}  // namespace

void MarkFieldHint(QWidget& field, const char* message) {
    const QString text = message != nullptr ? QString::fromUtf8(message) : QString();
    if (field.property(kHintMessage).toString() == text) {
        return;
    }
    if (!field.property(kOwnToolTip).isValid()) {
        field.setProperty(kOwnToolTip, field.toolTip());
    }
    field.setProperty(kHintMessage, text);
    if (text.isEmpty()) {
        field.setStyleSheet(QString());
        field.setToolTip(field.property(kOwnToolTip).toString());
    } else {
        field.setStyleSheet(MarkStyle());
        field.setToolTip(text);
    }
    field.setAccessibleDescription(text);
}

bool HasFieldHint(const QWidget& field) { return !field.property(kHintMessage).toString().isEmpty(); }

QString FieldHintMessage(const QWidget& field) { return field.property(kHintMessage).toString(); }

}  // namespace veskary::gui
