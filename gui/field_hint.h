#pragma once

#include <QString>

class QWidget;

namespace veskary::gui {

// Marks a field that can no longer pass Go: a red frame, and the message Go
// would give as its tooltip and as its accessible description, so a screen
// reader hears it too. nullptr takes the mark away and gives the field its
// own tooltip back.
void MarkFieldHint(QWidget& field, const char* message);

// Whether the field carries a mark.
bool HasFieldHint(const QWidget& field);
// The mark's message; empty without one.
QString FieldHintMessage(const QWidget& field);

}  // namespace veskary::gui
