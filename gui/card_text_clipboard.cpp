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
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The selection was never asked for: whatever card text of ours it
    // holds goes, an old line's too.
    if (clipboard->ownsSelection() && IsSecretText(clipboard->mimeData(QClipboard::Selection))) {
        clipboard->clear(QClipboard::Selection);
    }
    if (m_offered == nullptr) {
        return;
    }
    if (clipboard->mimeData(QClipboard::Clipboard) == m_offered) {
        clipboard->clear(QClipboard::Clipboard);
    }
    m_offered = nullptr;
}

}  // namespace veskary::gui
