#include "gui/line_edit_wipe.h"

#include "secure/wipe.h"

#include <QLineEdit>
#include <QString>

namespace veskary::gui {
namespace {

// Overwrites the characters of the buffer text shares with its owner,
// without the copy that writing through QString would make first. Text Qt
// keeps in read-only memory (a literal a program set) is no one's secret.
void OverwriteShared(QString& text) {
    auto& shared = text.data_ptr();
    if (!shared.isMutable() || text.isEmpty()) {
        return;
    }
    secure::Wipe(shared.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
}

}  // namespace

void WipeUnsharedText(QString& text) {
    if (!text.data_ptr().isShared()) {
        OverwriteShared(text);
    }
    text.clear();
}

void WipeLineEdit(QLineEdit& field) {
    // Both share their buffers with the field: the text it holds, and the
    // one its layout draws.
    QString text = field.text();
    QString shown = field.displayText();
    OverwriteShared(text);
    OverwriteShared(shown);
    text.clear();
    shown.clear();
    // setText, unlike clear, drops the undo history: the last card's number
    // must not come back with Ctrl+Z.
    field.setText(QString());
}

}  // namespace veskary::gui
