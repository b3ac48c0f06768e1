#pragma once

#include <QPlainTextEdit>

namespace veskary::gui {

// The result box: the card texts made so far, one a line, read-only. Each
// line is shown whole, wrapped at any character, and beside its start, in a
// margin that is not part of the text, the card it came from as the clerk
// knows it (the last four digits and the expiry); every other line is
// shaded, so the clerk sees where one ends. A selection always covers
// exactly one card text, so a copy, a drag or the X11 selection never gives
// part of one or two joined; what leaves the box carries the hint that keeps
// it out of clipboard histories.
class ResultBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ResultBox(QWidget* parent = nullptr);

    // Adds the card text as the last line, with its label beside it. Any
    // selection goes, so the new line never joins an old one.
    void AppendCardText(const QString& cardText, const QString& label);
    // Drops the selection, keeping the caret where it was.
    void Deselect();
    // The label shown beside line number line, empty when it has none.
    QString LineLabel(int line) const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class LabelMargin;

    // The line the clerk chose: the one the selection ends in, where a
    // selection that runs to the start of a line (a triple-click) ends in
    // the line before.
    QTextBlock ChosenLine(const QTextCursor& cursor) const;
    void SnapSelectionToOneLine();
    void ShadeEveryOtherLine();
    void UpdateMarginWidth();
    void PaintLabels(QPaintEvent* event);

    QWidget* m_margin;
    bool m_fixedFont = false;
};

}  // namespace veskary::gui
