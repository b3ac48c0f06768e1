#pragma once

#include "cardentry/card_form.h"
#include "cardentry/card_number_paste.h"
#include "secure/secure_string.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace veskary::cardentry {

// The four number boxes type as one line: what they hold, joined, with the
// caret at one place in it. The boxes show the line four characters each
// from its start, so a character put in or taken out anywhere moves the
// ones after it on or back through the boxes, and the line never holds more
// than the boxes can.
inline constexpr std::size_t kNumberLineLength = kNumberBoxes * kNumberBoxLength;

// What the boxes say when a character typed or pasted would not fit.
inline constexpr char kNumberLineFull[] =
    "A card number has at most 16 digits: delete some before typing or pasting more";

struct NumberLine {
    secure::SecureString text;
    std::size_t caret = 0;
};

using NumberBoxLengths = std::array<std::size_t, kNumberBoxes>;

// Where a place in one box stands in the line: after every character of the
// boxes before it.
std::size_t LinePosition(const NumberBoxLengths& boxLengths, std::size_t box, std::size_t position);

// The characters from..to of the line replaced by inserted, with the caret
// after them; nothing when the line would grow past kNumberLineLength, so
// the caller can say so instead of losing a character.
std::optional<NumberLine> ReplaceInNumberLine(std::string_view line, std::size_t from, std::size_t to,
                                              std::string_view inserted);

// Where the caret of a line of lineLength characters is shown: in the box
// typed in while that box holds the caret's place (so the caret waits at
// the end of a box just filled, and Tab still leads to the next), else in
// the box that holds the character before it.
struct BoxCaret {
    std::size_t box = 0;
    std::size_t position = 0;
    bool operator==(const BoxCaret&) const = default;
};
BoxCaret CaretInBoxes(std::size_t lineLength, std::size_t caret, std::size_t typedInBox);

}  // namespace veskary::cardentry
