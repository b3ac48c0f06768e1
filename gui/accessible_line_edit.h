#pragma once

namespace veskary::gui {

// Qt's own interface for a line edit gives its text attributes as empty
// runs, one at each offset, and Orca, which splits a field's text at the
// ends of those runs, read every field one character short: "411" for a
// box holding 4111, "LE" for LEE. Once installed, a line edit offers its
// whole text as one run, with its text, selection, caret and editing as
// before.
void InstallAccessibleLineEdits();

}  // namespace veskary::gui
