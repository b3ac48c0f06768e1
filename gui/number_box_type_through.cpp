#include "gui/number_box_type_through.h"

#include "gui/number_line_boxes.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace veskary::gui {
namespace {

// A key that types text, with no shortcut modifier held.
bool TypesText(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IsPlainKey(const QKeyEvent& key, Qt::Key which) {
    return key.key() == which && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

NumberBoxTypeThrough::NumberBoxTypeThrough(NumberLineBoxes& line, QObject* parent) : QObject(parent), m_line(line) {
    for (QLineEdit* box : m_line.Boxes()) {
        box->installEventFilter(this);
    }
}

bool NumberBoxTypeThrough::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_line.IsNumberBox(watched)) {
        return false;
    }
    auto& box = *static_cast<QLineEdit*>(watched);
    if (box.isReadOnly()) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (TypesText(key)) {
        m_line.Insert(box, key.text());
    } else if (IsPlainKey(key, Qt::Key_Backspace)) {
        m_line.EraseBefore(box);
    } else if (IsPlainKey(key, Qt::Key_Delete)) {
        m_line.EraseAfter(box);
    } else {
        return false;
    }
    return true;
}

}  // namespace veskary::gui
