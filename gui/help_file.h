#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veskary::gui {

inline constexpr char kHelpFileName[] = "VESKHELP.TXT";
inline constexpr char kHelpFileNotFound[] = "Help file VESKHELP.TXT not found";
// A help file of hundreds of megabytes froze the window; nobody reads that
// much help, so the window shows the beginning and says so.
inline constexpr std::size_t kHelpTextLimit = 1024 * 1024;
inline constexpr char kHelpTextCut[] = "[The rest of VESKHELP.TXT was left out: only its first 1 MiB is shown.]";

// Where the help file is looked for, in order: the working directory, the
// installed data folder (share/veskary beside the program's bin folder, so
// an installation works under any prefix), then the program's own folder. A
// desktop launcher starts the program in the home folder, so the working
// directory alone would miss an installed help file.
std::vector<std::filesystem::path> HelpFileFolders(const std::filesystem::path& programFolder);

// The text of the first help file in folders that can be read, its lines
// ended by '\n' alone; nothing when no folder has a readable one. A file
// over kHelpTextLimit gives its whole lines within the limit and then the
// kHelpTextCut line.
std::optional<std::string> ReadHelpText(const std::vector<std::filesystem::path>& folders);

// The line that tells the user where the help file was looked for.
std::string HelpFoldersLine(const std::vector<std::filesystem::path>& folders);

}  // namespace veskary::gui
