#pragma once

class QLineEdit;
class QString;

namespace veskary::gui {

// Empties a card field and wipes what it held, as far as Qt lets anyone
// reach it: the text and the copy the field draws are overwritten where they
// lie before the field lets them go, and the undo history goes with the
// text. Qt frees the copies it made while the text was typed without wiping
// them; those are out of reach.
void WipeLineEdit(QLineEdit& field);

// Wipes a copy of card text that nothing else shares (a widget's text that
// text merely refers to is left alone), and empties text.
void WipeUnsharedText(QString& text);

}  // namespace veskary::gui
