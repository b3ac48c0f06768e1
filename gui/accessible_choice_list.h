#pragma once

namespace veskary::gui {

// On Linux Qt names a drop-down list by its current value, so a screen
// reader announces "06" instead of what the list is for. Once installed, a
// non-editable list given an accessible name is announced by that name,
// with its current value as the value, its items and its popup as before.
void InstallAccessibleChoiceLists();

}  // namespace veskary::gui
