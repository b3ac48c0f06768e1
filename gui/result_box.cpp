#include "gui/result_box.h"

#include "gui/secret_text.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <utility>

namespace veskary::gui {
namespace {

// The widest label there is, for the margin's width.
constexpr char kWidestLabel[] = "\u20260000 00/00";
constexpr int kMarginPadding = 4;

class LabelData : public QTextBlockUserData {
public:
    explicit LabelData(QString label) : m_label(std::move(label)) {}
    const QString& Label() const { return m_label; }

private:
    QString m_label;
};

}  // namespace

class ResultBox::LabelMargin : public QWidget {
public:
    explicit LabelMargin(ResultBox& box) : QWidget(&box), m_box(box) {}

protected:
    void paintEvent(QPaintEvent* event) override { m_box.PaintLabels(event); }

private:
    ResultBox& m_box;
};

ResultBox::ResultBox(QWidget* parent) : QPlainTextEdit(parent), m_margin(new LabelMargin(*this)) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0) {
            m_margin->scroll(0, dy);
        } else {
            m_margin->update(0, rect.y(), m_margin->width(), rect.height());
        }
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, &ResultBox::SnapSelectionToOneLine);
    UpdateMarginWidth();
}

void ResultBox::AppendCardText(const QString& cardText, const QString& label) {
    // One card text a line, in a font where every digit has its own width.
    // An empty box looks the same in any font, and finding and loading the
    // fixed-pitch one held up the first window by a fontconfig search, so it
    // is set when the first card text arrives.
    if (!m_fixedFont) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(font().pointSizeF());
        setFont(fixed);
        m_fixedFont = true;
    }
    appendPlainText(cardText);
    document()->lastBlock().setUserData(new LabelData(label));
    QTextCursor caret(document()->lastBlock());
    setTextCursor(caret);
    m_margin->update();
}

void ResultBox::Deselect() {
    QTextCursor caret = textCursor();
    if (caret.hasSelection()) {
        caret.clearSelection();
        setTextCursor(caret);
    }
}

QString ResultBox::LineLabel(int line) const {
    const auto* data = static_cast<const LabelData*>(document()->findBlockByNumber(line).userData());
    return data != nullptr ? data->Label() : QString();
}

QTextBlock ResultBox::ChosenLine(const QTextCursor& cursor) const {
    QTextBlock line = document()->findBlock(cursor.position());
    if (cursor.position() > cursor.anchor() && cursor.position() == line.position() && line.previous().isValid()) {
        line = line.previous();
    }
    return line;
}

void ResultBox::SnapSelectionToOneLine() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        return;
    }
    const QTextBlock line = ChosenLine(cursor);
    const int start = line.position();
    const int end = line.position() + line.length() - 1;
    if (cursor.selectionStart() == start && cursor.selectionEnd() == end) {
        return;
    }
    // The caret stays at the end the clerk moves, so the next move of the
    // pointer or of a key goes on from there.
    const bool forward = cursor.anchor() <= cursor.position();
    cursor.setPosition(forward ? start : end);
    cursor.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QMimeData* ResultBox::createMimeDataFromSelection() const {
    return SecretTextMimeData(ChosenLine(textCursor()).text());
}

void ResultBox::UpdateMarginWidth() {
    const int width = fontMetrics().horizontalAdvance(QString::fromUtf8(kWidestLabel)) + 2 * kMarginPadding;
    setViewportMargins(width, 0, 0, 0);
    const QRect contents = contentsRect();
    m_margin->setGeometry(contents.left(), contents.top(), width, contents.height());
}

void ResultBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    UpdateMarginWidth();
}

void ResultBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMarginWidth();
    }
}

void ResultBox::PaintLabels(QPaintEvent* event) {
    QPainter painter(m_margin);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int rowHeight = fontMetrics().height();
    for (QTextBlock line = firstVisibleBlock(); line.isValid(); line = line.next()) {
        const int top = qRound(blockBoundingGeometry(line).translated(contentOffset()).top());
        if (top > event->rect().bottom()) {
            break;
        }
        if (const auto* data = static_cast<const LabelData*>(line.userData())) {
            painter.drawText(kMarginPadding, top, m_margin->width() - 2 * kMarginPadding, rowHeight,
                             Qt::AlignLeft | Qt::AlignVCenter, data->Label());
        }
    }
}

}  // namespace veskary::gui
