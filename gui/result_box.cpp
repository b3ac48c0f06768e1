#include "gui/result_box.h"

#include "gui/secret_text.h"

#include <QTextCursor>

namespace veskary::gui {

QMimeData* ResultBox::createMimeDataFromSelection() const {
    // Lines selected together come as one text with line ends, as the box's
    // own copy gives them.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return SecretTextMimeData(text);
}

}  // namespace veskary::gui
