#include "gui/field_hint.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>

namespace veskary::gui {
namespace {

constexpr char kOwnToolTip[] = "veskaryOwnToolTip";
constexpr char kHintMessage[] = "veskaryHintMessage";
constexpr char kMarkFrameName[] = "veskaryMarkFrame";
constexpr QColor kMarkColour(0xc8, 0x10, 0x2e);
constexpr int kMarkWidth = 2;

// The red frame, drawn over the field's own border by a child that covers
// the field and lets every click through. A style sheet would draw it too,
// but it hands the field to another style, which lays out and draws the
// text by other metrics: the text grows and a list cuts its last digit.
// Painting over leaves the field's font, size and style alone.
class MarkFrame : public QWidget {
public:
    explicit MarkFrame(QWidget& field) : QWidget(&field) {
        setObjectName(QString::fromLatin1(kMarkFrameName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        field.installEventFilter(this);
        setGeometry(field.rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        QPen pen(kMarkColour, kMarkWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(kMarkWidth / 2.0, kMarkWidth / 2.0, -kMarkWidth / 2.0,
                                                 -kMarkWidth / 2.0));
    }
};

MarkFrame* FrameOf(QWidget& field) {
    return field.findChild<MarkFrame*>(QString::fromLatin1(kMarkFrameName), Qt::FindDirectChildrenOnly);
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
    MarkFrame* frame = FrameOf(field);
    if (text.isEmpty()) {
        if (frame != nullptr) {
            frame->hide();
        }
        field.setToolTip(field.property(kOwnToolTip).toString());
    } else {
        if (frame == nullptr) {
            frame = new MarkFrame(field);
        }
        frame->raise();
        frame->show();
        field.setToolTip(text);
    }
    field.setAccessibleDescription(text);
}

bool HasFieldHint(const QWidget& field) { return !field.property(kHintMessage).toString().isEmpty(); }

QString FieldHintMessage(const QWidget& field) { return field.property(kHintMessage).toString(); }

}  // namespace veskary::gui
