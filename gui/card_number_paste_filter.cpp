#include "gui/card_number_paste_filter.h"

#include "gui/card_field_menu.h"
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
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction* action) { return action->text().startsWith(pasteText); });
    return found != actions.end() ? *found : nullptr;
}

}  // namespace

CardNumberPasteFilter::CardNumberPasteFilter(const NumberBoxes& boxes, QObject* parent)
    : QObject(parent), m_boxes(boxes) {
    for (QLineEdit* box : m_boxes) {
        box->installEventFilter(this);
    }
}

bool CardNumberPasteFilter::PasteWholeCardNumber(QClipboard::Mode mode) {
    const auto parts = cardentry::SplitWholeCardNumber(SecureUtf8(QGuiApplication::clipboard()->text(mode)));
    if (!parts) {
        return false;
    }
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const auto& part = (*parts)[i];
        m_boxes[i]->setText(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
    }
    // Whoever pasted the whole number goes on to the expiry month next.
    m_boxes.back()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CardNumberPasteFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr || box->isReadOnly()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
               PasteWholeCardNumber(QClipboard::Clipboard);
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection() && PasteWholeCardNumber(QClipboard::Selection);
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
        paste->disconnect(box);
        connect(paste, &QAction::triggered, box, [this, box] {
            if (!PasteWholeCardNumber(QClipboard::Clipboard)) {
                box->paste();
            }
        });
    }
    menu->exec(event.globalPos());
}

}  // namespace veskary::gui
