/*
 * Treats the number boxes as one line of text. A caret in a box becomes an offset in the line, the
 * edit is made on the line, and the resulting caret is mapped back to a box. No state is kept
 * between these steps.
 */
#include "cardentry/number_line.h"

#include <algorithm>

namespace veskary::cardentry {

std::size_t LinePosition(const NumberBoxLengths& boxLengths, std::size_t box, std::size_t position) {
    std::size_t before = 0;
    for (std::size_t i = 0; i < box && i < boxLengths.size(); ++i) {
        before += boxLengths[i];
    }
    return before + position;
}

std::optional<NumberLine> ReplaceInNumberLine(std::string_view line, std::size_t from, std::size_t to,
                                              std::string_view inserted) {
    // Clamping to first, then from against it, gives from <= to <= size, so the subtraction below
    // cannot wrap and substr cannot throw.
    to = std::min(to, line.size());
    from = std::min(from, to);
    if (line.size() - (to - from) + inserted.size() > kNumberLineLength) {
        return std::nullopt;
    }
    NumberLine edited;
    edited.text.reserve(kNumberLineLength);
    edited.text.append(line.substr(0, from));
    edited.text.append(inserted);
    edited.text.append(line.substr(to));
    edited.caret = from + inserted.size();
    return edited;
}

BoxCaret CaretInBoxes(std::size_t lineLength, std::size_t caret, std::size_t typedInBox) {
    caret = std::min(caret, lineLength);
    const std::size_t boxStart = typedInBox * kNumberBoxLength;
    const std::size_t boxEnd = std::min(boxStart + kNumberBoxLength, lineLength);
    if (typedInBox < kNumberBoxes && boxStart <= lineLength && caret >= boxStart && caret <= boxEnd) {
        return {typedInBox, caret - boxStart};
    }
    if (caret == 0) {
        return {0, 0};
    }
    // With boxes of four, caret 4 gives box 0, position 4, and caret 5 gives box 1, position 1.
    const std::size_t box = (caret - 1) / kNumberBoxLength;
    return {box, caret - box * kNumberBoxLength};
}

}  // namespace veskary::cardentry
