#pragma once

namespace veskary::gui {

// On Linux Qt names a drop-down list by its current value, so a screen
// reader announces "06" instead of what the list is for. Once installed, a
// list is announced by its accessible name, with its current text as the
// value, and its items and popup as before.
void InstallAccessibleChoiceLists();

}  // namespace veskary::gui
