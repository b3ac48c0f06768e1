#include "gui/number_line_boxes.h"

#include "cardentry/entry_fault.h"
#include "cardentry/number_line.h"
#include "gui/field_hint.h"
#include "gui/line_edit_wipe.h"
#include "gui/secure_utf8.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace veskary::gui {
namespace {

using cardentry::kNumberBoxLength;

// The number boxes count characters as the line does only while every
// character is one byte; any other can never be part of a card number.
bool IsPlainText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

bool IsModifierKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

NumberLineBoxes::NumberLineBoxes(const NumberBoxes& boxes, std::function<void()> restoreHints, QObject* parent)
    : QObject(parent), m_boxes(boxes), m_restoreHints(std::move(restoreHints)) {
    for (QLineEdit* box : m_boxes) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box] { Repack(*box); });
    }
}

bool NumberLineBoxes::IsNumberBox(const QObject* object) const {
    return std::find(m_boxes.begin(), m_boxes.end(), object) != m_boxes.end();
}

std::size_t NumberLineBoxes::IndexOf(const QLineEdit& box) const {
    return static_cast<std::size_t>(std::find(m_boxes.begin(), m_boxes.end(), &box) - m_boxes.begin());
}

QString NumberLineBoxes::Line() const {
    QString line;
    for (const QLineEdit* box : m_boxes) {
        line += box->text();
    }
    return line;
}

std::size_t NumberLineBoxes::Caret(const QLineEdit& box) const {
    cardentry::NumberBoxLengths lengths{};
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        lengths[i] = static_cast<std::size_t>(m_boxes[i]->text().size());
    }
    return cardentry::LinePosition(lengths, IndexOf(box), static_cast<std::size_t>(box.cursorPosition()));
}

NumberLineBoxes::Range NumberLineBoxes::Selection(const QLineEdit& box) const {
    if (m_wholeNumberSelected && &box == m_boxes.front() && !box.text().isEmpty() &&
        box.selectedText() == box.text()) {
        return {0, static_cast<std::size_t>(Line().size())};
    }
    if (!box.hasSelectedText()) {
        const std::size_t caret = Caret(box);
        return {caret, caret};
    }
    const std::size_t start = Caret(box) - static_cast<std::size_t>(box.cursorPosition()) +
                              static_cast<std::size_t>(box.selectionStart());
    return {start, start + static_cast<std::size_t>(box.selectionLength())};
}

void NumberLineBoxes::SelectWholeNumber() {
    QLineEdit* first = m_boxes.front();
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
    m_wholeNumberSelected = true;
}

bool NumberLineBoxes::Insert(QLineEdit& box, const QString& inserted) {
    if (!IsPlainText(inserted)) {
        Refuse(cardentry::EntryFaultMessage(cardentry::EntryFault::NotNumeric));
        return false;
    }
    return Replace(box, Selection(box), inserted);
}

void NumberLineBoxes::EraseBefore(QLineEdit& box) {
    Range range = Selection(box);
    if (range.from == range.to && range.from > 0) {
        --range.from;
    }
    Replace(box, range, QString());
}

void NumberLineBoxes::EraseAfter(QLineEdit& box) {
    Range range = Selection(box);
    if (range.from == range.to) {
        ++range.to;
    }
    Replace(box, range, QString());
}

bool NumberLineBoxes::Replace(QLineEdit& box, Range range, const QString& inserted) {
    // The number's copies made here hold card digits: each is wiped before
    // it goes back to the heap.
    QString line = Line();
    const auto edited =
        cardentry::ReplaceInNumberLine(SecureUtf8(line), range.from, range.to, SecureUtf8(inserted));
    WipeUnsharedText(line);
    if (!edited) {
        Refuse(cardentry::kNumberLineFull);
        return false;
    }
    QString shown = QString::fromLatin1(edited->text.data(), static_cast<qsizetype>(edited->text.size()));
    Show(shown, edited->caret, IndexOf(box));
    WipeUnsharedText(shown);
    return true;
}

void NumberLineBoxes::Show(const QString& line, std::size_t caret, std::size_t typedIn) {
    m_showing = true;
    m_wholeNumberSelected = false;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        QString part = line.mid(static_cast<qsizetype>(i * kNumberBoxLength), kNumberBoxLength);
        if (m_boxes[i]->text() != part) {
            m_boxes[i]->setText(part);
        }
        WipeUnsharedText(part);
        m_boxes[i]->deselect();
    }
    const auto shown = cardentry::CaretInBoxes(static_cast<std::size_t>(line.size()), caret, typedIn);
    QLineEdit* target = m_boxes[shown.box];
    if (!target->hasFocus()) {
        target->setFocus(Qt::OtherFocusReason);
    }
    target->deselect();
    target->setCursorPosition(static_cast<int>(shown.position));
    m_showing = false;
}

void NumberLineBoxes::Repack(QLineEdit& box) {
    if (m_showing) {
        return;
    }
    QString line = Line();
    Show(line, Caret(box), IndexOf(box));
    WipeUnsharedText(line);
}

void NumberLineBoxes::Refuse(const char* message) {
    for (QLineEdit* box : m_boxes) {
        MarkFieldHint(*box, message);
    }
    m_refusalShown = true;
}

bool NumberLineBoxes::eventFilter(QObject* /*watched*/, QEvent* event) {
    // Any other way of moving about the boxes ends the whole number's
    // selection; the keys that edit never come here, and a modifier alone
    // (Shift for a digit on some layouts) moves nothing.
    if (event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::KeyPress && !IsModifierKey(*static_cast<QKeyEvent*>(event))) ||
        (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason &&
         static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)) {
        m_wholeNumberSelected = false;
    }
    if (event->type() == QEvent::FocusOut && m_refusalShown && !IsNumberBox(QApplication::focusWidget())) {
        m_refusalShown = false;
        // Later, not while focus moves: the window may be going away.
        QMetaObject::invokeMethod(this, [this] { m_restoreHints(); }, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace veskary::gui
