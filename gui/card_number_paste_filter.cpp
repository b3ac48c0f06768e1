/*
 * Catches a paste into a number box in one event filter, whether it comes by the paste key, a
 * middle-button release or the context menu, and sends each through Paste, which filters the
 * clipboard text and hands it to the line. A handled event returns true, so the box never sees it
 * and cannot paste the raw text as well. Other events return false and go on to the box.
 */
#include "gui/card_number_paste_filter.h"

#include "cardentry/card_number_paste.h"
#include "gui/card_field_menu.h"
#include "gui/number_line_boxes.h"
#include "gui/secure_utf8.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <memory>

namespace veskary::gui {
namespace {

// The standard menu's actions carry no names, only their texts, which begin
// with the line edit's own translation of "&Paste".
QAction* FindPasteAction(const QMenu& menu) {
    const QString pasteText = QLineEdit::tr("&Paste");
    const auto actions = menu.actions();
    // Qt can add a tab and the shortcut after the name, as in "&Paste\tCtrl+V", so an exact
    // comparison would miss it.
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction* action) { return action->text().startsWith(pasteText); });
    return found != actions.end() ? *found : nullptr;
}

}  // namespace

CardNumberPasteFilter::CardNumberPasteFilter(NumberLineBoxes& line, QObject* parent) : QObject(parent), m_line(line) {
    for (QLineEdit* box : m_line.Boxes()) {
        box->installEventFilter(this);
    }
}

bool CardNumberPasteFilter::Paste(QLineEdit& box, QClipboard::Mode mode) {
    const secure::SecureString pasted =
        cardentry::PastedIntoCardNumber(SecureUtf8(QGuiApplication::clipboard()->text(mode)));
    return m_line.Insert(box, QString::fromUtf8(pasted.data(), static_cast<qsizetype>(pasted.size())));
}

bool CardNumberPasteFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr || box->isReadOnly() || !m_line.IsNumberBox(box)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            return false;
        }
        Paste(*box, QClipboard::Clipboard);
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
            !QGuiApplication::clipboard()->supportsSelection()) {
            return false;
        }
        Paste(*box, QClipboard::Selection);
        return true;
    case QEvent::ContextMenu:
        ShowContextMenu(box, *static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        return false;
    }
}

void CardNumberPasteFilter::ShowContextMenu(QLineEdit* box, const QContextMenuEvent& event) {
    std::unique_ptr<QMenu> menu = CardFieldContextMenu(*box);
    if (QAction* paste = FindPasteAction(*menu)) {
        // The action is already wired to the box's own paste; left so, one click would paste
        // twice. This must come before the connect below, whose context is also the box and which
        // it would cut too.
        paste->disconnect(box);
        connect(paste, &QAction::triggered, box, [this, box] { Paste(*box, QClipboard::Clipboard); });
    }
    // exec returns only once the menu has closed, so the menu outlives the use of its actions.
    menu->exec(event.globalPos());
}

}  // namespace veskary::gui
