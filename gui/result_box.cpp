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

// The widest half of a label, for the margin's width: the digits and the
// expiry stand on two rows.
constexpr char kWidestLabelRow[] = "\u20260000";
constexpr int kMarginPadding = 4;

class LabelData : public QTextBlockUserData {
public:
    explicit LabelData(QString label) : m_label(std::move(label)) {}
    const QString& Label() const { return m_label; }

private:
    QString m_label;
};

// Plain enough to read the text on, strong enough to see where a line ends;
// a style's own alternate colour is often too faint for that.
QColor LineShade(const QPalette& palette) { return palette.color(QPalette::Base).darker(112); }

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
    // fixed-pitch one costs a fontconfig search that would hold up the first
    // window, so it is set when the first card text arrives.
    if (!m_fixedFont) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(font().pointSizeF());
        setFont(fixed);
        m_fixedFont = true;
    }
    appendPlainText(cardText);
    document()->lastBlock().setUserData(new LabelData(label));
    ShadeEveryOtherLine();
    // The caret at the end first scrolls the whole new line into view.
    QTextCursor caret(document());
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
    caret.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(caret);
    m_margin->update();
}

// A line wraps over several rows; a shade on every other one shows where
// one card text ends and the next begins.
void ResultBox::ShadeEveryOtherLine() {
    QList<QTextEdit::ExtraSelection> shades;
    for (QTextBlock line = document()->firstBlock().next(); line.isValid(); line = line.next().next()) {
        QTextEdit::ExtraSelection shade;
        shade.cursor = QTextCursor(line);
        shade.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        shade.format.setBackground(LineShade(palette()));
        shade.format.setProperty(QTextFormat::FullWidthSelection, true);
        shades.append(shade);
        if (!line.next().isValid()) {
            break;
        }
    }
    setExtraSelections(shades);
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
    const int width = fontMetrics().horizontalAdvance(QString::fromUtf8(kWidestLabelRow)) + 2 * kMarginPadding;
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
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    for (QTextBlock line = firstVisibleBlock(); line.isValid(); line = line.next()) {
        const QRectF bounds = blockBoundingGeometry(line).translated(contentOffset());
        if (bounds.top() > event->rect().bottom()) {
            break;
        }
        const QRect rows(0, qRound(bounds.top()), m_margin->width(), qRound(bounds.height()));
        if (line.blockNumber() % 2 == 1) {
            painter.fillRect(rows, LineShade(palette()));
        }
        // The digits on the first row, the expiry under them, as far as
        // the line has rows for them.
        if (const auto* data = static_cast<const LabelData*>(line.userData())) {
            const QStringList parts = data->Label().split(QLatin1Char(' '));
            const int rowHeight = fontMetrics().height();
            for (int row = 0; row < parts.size() && (row + 1) * rowHeight <= rows.height(); ++row) {
                painter.drawText(QRect(kMarginPadding, rows.top() + row * rowHeight,
                                       m_margin->width() - kMarginPadding, rowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, parts[row]);
            }
        }
    }
}

}  // namespace veskary::gui
