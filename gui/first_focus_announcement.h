#pragma once

#include <vector>

class QLineEdit;

namespace veskary::gui {

// A line edit whose caret was never placed reports its caret the first time
// it takes the focus, just before the focus itself. Orca takes the caret's
// report for the field it is already on and says nothing of the focus, so
// the first Tab into a field without a length limit (the name) was silent.
// Placing each caret once, before any screen reader listens, keeps that
// report away: from then on a field reports its caret only when it moves.
void PlaceCaretsBeforeFirstFocus(const std::vector<QLineEdit*>& fields);

}  // namespace veskary::gui
