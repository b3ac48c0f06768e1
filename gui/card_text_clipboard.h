#pragma once

#include <QMimeData>
#include <QPointer>
#include <QString>

namespace veskary::gui {

// The card text Go puts on the clipboard, offered so clipboard histories skip
// it, and taken back once the entry it came from is gone from the screen:
// a paste then would put the last customer's card into the next one's form.
class CardTextClipboard {
public:
    void Offer(const QString& cardText);
    // Clears the clipboard if it still holds the text offered last; anything
    // copied since, here or in another program, even the same text, stays.
    // The X11 selection loses any card text the window put there by a
    // selection in the result box.
    void Withdraw();

private:
    // The clipboard deletes it when anything else takes its place.
    QPointer<QMimeData> m_offered;
};

}  // namespace veskary::gui
