#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace veskary::crypto {

// What a file is, for the words that refuse it: its name ("settings file")
// and what another user who could change it could swap in ("their own
// key").
struct FileRole {
    std::string_view name{};
    std::string_view swappedIn{};

    bool operator==(const FileRole&) const = default;
};

inline constexpr FileRole kSettingsFileRole{"settings file", "their own key"};
inline constexpr FileRole kKeyFileRole{"key file", "their own key"};

// Why a file that only its reader or root may have put there (settings,
// key files, help text) was not read, or (OthersCanRead) what is wrong with
// one that was.
enum class FileFaultKind {
    CannotOpen,                       // error
    CannotRead,                       // error
    NotARegularFile,                  // mode
    KernelFile,                       // fileSystem
    BelongsToAnotherUser,             // owner
    OthersCanChange,
    TooLarge,                         // limit
    OthersCanRead,
    // The path to it, checked as the system follows it.
    CannotCheck,                      // entry (empty: the working folder), error
    FolderOfAnotherUser,              // folder, owner
    FolderOthersCanChange,            // folder
    EntryOfAnotherUserInSharedFolder, // entry, folder, owner
    ReplacedWhileRead,
};

// A fault of the file at path, with what the kind needs to say it.
struct FileFault {
    FileFaultKind kind = FileFaultKind::CannotOpen;
    std::string path{};
    FileRole role = kSettingsFileRole;
    int error = 0;  // errno, as the system gave it
    mode_t mode = 0;  // the file type bits (S_IFMT) of its status
    std::string_view fileSystem{};
    uid_t owner = 0;
    std::size_t limit = 0;  // bytes
    std::string folder{};
    std::string entry{};

    bool operator==(const FileFault&) const = default;
};

// Whether the fault is only that there is no file at path.
inline bool IsMissingFile(const FileFault& fault) {
    return fault.kind == FileFaultKind::CannotOpen && fault.error == ENOENT;
}

}  // namespace veskary::crypto
