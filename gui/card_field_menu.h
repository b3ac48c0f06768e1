#pragma once

#include <memory>

class QLineEdit;
class QMenu;

namespace veskary::gui {

// A card field's own context menu with Cut and Copy shown but disabled, so
// the user sees they are not offered: the field's text never reaches the
// clipboard, where it would wait, unmarked, for the next paste anywhere.
std::unique_ptr<QMenu> CardFieldContextMenu(QLineEdit& field);

}  // namespace veskary::gui
