/*
 * Watches the form's controls for a plain Enter and calls the given function instead of letting
 * the control have the key.
 */
#include "gui/enter_runs_go.h"

#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace veskary::gui {

EnterRunsGo::EnterRunsGo(std::function<void()> go, QWidget& form)
    : QObject(&form), m_go(std::move(go)), m_form(form) {
    // Finds only controls that exist now, nested ones included, so the form must be built first.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
}

bool EnterRunsGo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one is ignored; Shift+Enter is not
    // plain.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!enter || !plain || control == nullptr || control->window() != m_form.window()) {
        return false;
    }
    m_go();
    return true;
}

}  // namespace veskary::gui
