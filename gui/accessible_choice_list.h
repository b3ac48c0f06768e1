#pragma once

namespace veskary::gui {

// On Linux Qt names a drop-down list by its current value, so a screen
// reader announces "06" instead of what the list is for. Once installed, a
// list is announced by its accessible name, with the item shown as its value
// and as its text, each newly chosen item told as the list's new text, and
// its items and popup as before.
void InstallAccessibleChoiceLists();

}  // namespace veskary::gui
