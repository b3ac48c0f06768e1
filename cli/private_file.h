#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace veskary::cli {

// Creates whichever folders above path are missing, each open to its owner
// only. Returns why not, or an empty text.
std::string CreateParentFolders(const std::filesystem::path& path);

// Writes content to path as a file that only its owner may read or write.
// An existing file (or link) is an error unless replace is set; it is then
// replaced in one step, so a reader sees the old file or the new one and
// never part of either. Returns why not, or an empty text.
std::string WritePrivateFile(const std::filesystem::path& path, std::string_view content, bool replace);

}  // namespace veskary::cli
