#pragma once

#include "cardentry/card_form.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QLineEdit;

namespace veskary::gui {

// The four number boxes as one line of at most 16 characters: an edit made
// in one box is made in the line and the line shown again four by four, so
// what follows the edit moves on or back through the boxes, and the caret
// stays where the user types. An edit that would make the line longer than
// the boxes can hold is refused, and every box is marked with the reason.
class NumberLineBoxes : public QObject {
    Q_OBJECT

public:
    using NumberBoxes = std::array<QLineEdit*, cardentry::kNumberBoxes>;

    // restoreHints puts back the marks the number's own faults call for,
    // once a refusal's mark has been seen.
    NumberLineBoxes(const NumberBoxes& boxes, std::function<void()> restoreHints, QObject* parent);

    const NumberBoxes& Boxes() const { return m_boxes; }
    bool IsNumberBox(const QObject* object) const;

    // Puts inserted in place of the selection, or at the caret, of box.
    // Returns false when it was refused.
    bool Insert(QLineEdit& box, const QString& inserted);
    // Backspace and Delete: the selection, else the character before or
    // after the caret, wherever box it is in.
    void EraseBefore(QLineEdit& box);
    void EraseAfter(QLineEdit& box);
    // Selects the whole number, with the keyboard in the first box, so that
    // what is typed next replaces all of it, until the user moves about.
    void SelectWholeNumber();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Range {
        std::size_t from = 0;
        std::size_t to = 0;
    };
    std::size_t IndexOf(const QLineEdit& box) const;
    QString Line() const;
    std::size_t Caret(const QLineEdit& box) const;
    // The selection of box as a range of the line: the whole line while it
    // is selected as a whole.
    Range Selection(const QLineEdit& box) const;
    bool Replace(QLineEdit& box, Range range, const QString& inserted);
    // Shows line in the boxes with its caret at caret, in box typed in when
    // it holds that place.
    void Show(const QString& line, std::size_t caret, std::size_t typedIn);
    // An edit the box made itself (Cut, a word deleted) leaves the line
    // with a gap: close it.
    void Repack(QLineEdit& box);
    void Refuse(const char* message);

    NumberBoxes m_boxes;
    std::function<void()> m_restoreHints;
    bool m_refusalShown = false;
    bool m_showing = false;
    bool m_wholeNumberSelected = false;
};

}  // namespace veskary::gui
