#pragma once

#include <QString>

#include <algorithm>

namespace veskary::gui {

// The part of shown that a screen reader asks for by offsets, as Qt's text
// interface means them: an end below zero is the end of the text, and
// offsets past either end are brought inside it.
inline QString AccessibleTextRange(const QString& shown, int startOffset, int endOffset) {
    const int size = static_cast<int>(shown.size());
    const int start = std::clamp(startOffset, 0, size);
    const int end = endOffset < 0 ? size : std::clamp(endOffset, start, size);
    return shown.mid(start, end - start);
}

}  // namespace veskary::gui
