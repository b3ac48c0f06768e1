/*
 * Remembers the data object it put on the clipboard, so that a later withdrawal can tell its own
 * offer from a newer one.
 */
#include "gui/card_text_clipboard.h"

#include "gui/secret_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veskary::gui {

void CardTextClipboard::Offer(const QString& cardText) {
    QMimeData* offered = SecretTextMimeData(cardText);
    QGuiApplication::clipboard()->setMimeData(offered, QClipboard::Clipboard);
    m_offered = offered;
}

void CardTextClipboard::Withdraw() {
    if (m_offered == nullptr) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Compares the objects, not their text, so an equal text copied since is kept.
    if (clipboard->mimeData(QClipboard::Clipboard) == m_offered) {
        clipboard->clear(QClipboard::Clipboard);
    }
    m_offered = nullptr;
}

}  // namespace veskary::gui
