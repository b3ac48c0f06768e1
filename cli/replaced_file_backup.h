#pragma once

#include "cli/write_fault.h"
#include "secure/secure_string.h"

#include <filesystem>
#include <optional>

namespace veskary::cli {

// Where the file at path is kept once init --force has replaced it: beside
// it, with ".old" after its name.
std::filesystem::path ReplacedFileName(const std::filesystem::path& path);

// A copy of the file that is about to be replaced, kept beside it, so that
// a key replaced by mistake can be put back.
class ReplacedFileBackup {
public:
    // Keeps a copy of the regular file at path under ReplacedFileName(path),
    // readable by its owner only, written whole and synced before it gets
    // that name. path is never followed through a link, and an older copy
    // is replaced only when it is a regular file of the user's own. Nothing
    // at path, or something other than a regular file, is nothing to keep:
    // the writer refuses that itself. Returns why no copy could be kept
    // (then nothing may replace the file), with what could not be taken
    // back, or nothing.
    std::optional<WriteFailure> Keep(const std::filesystem::path& path);

    // Whether Keep kept a copy.
    bool kept() const { return m_kept; }
    const std::filesystem::path& name() const { return m_name; }

    // When the file could not be replaced after all: the copy goes again,
    // and the older copy it replaced comes back. Returns what could not be
    // done, or nothing.
    std::optional<WriteFault> TakeBack();

private:
    std::filesystem::path m_name;
    bool m_kept = false;
    // The older copy's bytes, while the new copy stands in its place.
    std::optional<secure::SecureString> m_older;
};

}  // namespace veskary::cli
