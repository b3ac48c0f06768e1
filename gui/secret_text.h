#pragma once

class QMimeData;
class QString;

namespace veskary::gui {

// A card text is the same for the same card, so a clipboard history that
// kept it would keep the card. The text comes with the hint that asks
// clipboard managers to skip it; pasting is unchanged.
QMimeData* SecretTextMimeData(const QString& text);

// Whether data carries that hint: a card text Veskary offered.
bool IsSecretText(const QMimeData* data);

}  // namespace veskary::gui
