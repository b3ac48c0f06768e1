#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veskary::gui {

inline constexpr char kHelpFileName[] = "VESKHELP.TXT";
inline constexpr char kHelpFileNotFound[] = "Help file VESKHELP.TXT not found";

// Where the help file is looked for, in order: the working directory, the
// installed data folder (share/veskary beside the program's bin folder, so
// an installation works under any prefix), then the program's own folder. A
// desktop launcher starts the program in the home folder, so the working
// directory alone would miss an installed help file.
std::vector<std::filesystem::path> HelpFileFolders(const std::filesystem::path& programFolder);

// The text of the first help file in folders that can be read, its lines
// ended by '\n' alone; nothing when no folder has a readable one.
std::optional<std::string> ReadHelpText(const std::vector<std::filesystem::path>& folders);

}  // namespace veskary::gui
