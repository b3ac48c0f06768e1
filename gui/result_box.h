#pragma once

#include <QPlainTextEdit>

namespace veskary::gui {

// The result box: the card texts made so far, read-only. Text selected or
// copied there is offered as the clipboard's card text is, with the hint that
// keeps it out of clipboard histories.
class ResultBox : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace veskary::gui
