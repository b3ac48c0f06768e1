#pragma once

#include "crypto/file_fault.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veskary::gui {

inline constexpr char kHelpFileName[] = "VESKHELP.TXT";
inline constexpr char kHelpFileNotFound[] = "Help file VESKHELP.TXT not found";
// Before each reason a help file found was not shown, after the not-found line.
inline constexpr char kHelpFileNotShown[] = "Not shown: ";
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

// What the help window shows: the text of the first help file in folders
// that can be read and trusted, its lines ended by '\n' alone (nothing when
// there is none), and why each help file found before it was not shown. A
// help file is trusted as the settings file is: a regular file that belongs
// to the user or root, that nobody else can change, in folders nobody else
// can change (a sticky folder such as /tmp only when the entry in it is the
// user's or root's), so no text another user could write is shown as help.
// A file over kHelpTextLimit gives its whole lines within the limit and then
// the kHelpTextCut line.
struct HelpText {
    std::optional<std::string> text;
    std::vector<crypto::FileFault> refused;
};

HelpText ReadHelpText(const std::vector<std::filesystem::path>& folders);

// The line that tells the user where the help file was looked for.
std::string HelpFoldersLine(const std::vector<std::filesystem::path>& folders);

}  // namespace veskary::gui
