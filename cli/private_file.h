#pragma once

#include "cli/write_fault.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace veskary::cli {

// Creates whichever folders above path are missing, each open to its owner
// only. Returns why not, or nothing.
std::optional<WriteFault> CreateParentFolders(const std::filesystem::path& path);

// A file of key material that only its owner may read, written whole and
// synced before it gets a name, so that whatever happens to the program a
// reader finds the file absent, the old one, or the whole new one. Where the
// file system allows it the file has no name at all until then; elsewhere it
// has a temporary name beside its own, removed with the object.
//
// Every step returns why it failed, or nothing.
class PrivateFile {
public:
    explicit PrivateFile(std::filesystem::path path);
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes content into a new file in path's folder and syncs it.
    std::optional<WriteFault> Write(std::string_view content);
    // The same with a copy of the file now at path, with its mode.
    std::optional<WriteFault> WriteCopyOfCurrent();

    // Creating: gives the written file path as its name; fails when the
    // name is taken.
    std::optional<WriteFault> Name();
    // Whether the file has path as its name, even if removing its temporary
    // name then failed.
    bool named() const { return m_state == State::Named || m_state == State::NamedWithTemporaryLeft; }
    // Replacing: puts the written file at path in place of the file there,
    // in one step.
    std::optional<WriteFault> Replace();

private:
    // Each step moves the file on from one of these to the next.
    enum class State {
        Empty,                   // nothing written yet
        Unnamed,                 // written and synced, with no name at all
        UnderTemporaryName,      // written and synced, named m_temporary only
        Named,                   // named path
        NamedWithTemporaryLeft,  // named path, and m_temporary could not be removed
    };

    std::optional<WriteFault> Create();
    std::optional<WriteFault> GiveTemporaryName();
    std::optional<WriteFault> LinkAs(const std::filesystem::path& name);
    void RemoveTemporary();

    std::filesystem::path m_path;
    State m_state = State::Empty;
    int m_fd = -1;
    std::filesystem::path m_temporary;
};

struct PrivateFileContent {
    std::filesystem::path path;
    std::string_view content;
};

// Writes the files, all in one folder, whole and synced before naming any.
// The last one is the one readers look for first: it gets its name only
// after all the others have theirs, and while any of the others is replaced
// it has none, so a reader that finds it and then the others, and finds
// both names unchanged afterwards, has read files written together. A single
// file is replaced in one step. Only a regular file is replaced, and only
// when replace is set; anything else at a name is refused and left alone.
// On failure every file is left as it was, the old ones written back from
// copies taken before the first change, and the failure says so. announce,
// when given, runs last, once every file has its name and the folder is
// synced; when it fails (it could not tell the user), that is a failure
// like any other. From the first look at the files to the last step, the
// run holds the WriteLock at lock, beside them. alongside, when given, is
// work on other files that belongs to this write: begun under the lock
// before the first file is written (its failure writes nothing) and undone
// under the lock when the write fails. Returns why not, with what undoing
// came to, or nothing.
struct LockedStep {
    // Its failure is the write's, as it returns it.
    std::function<std::optional<WriteFailure>()> begin;
    // What could not be undone, or nothing.
    std::function<std::optional<WriteFault>()> undo;
};
// Shows the files written; returns why it could not, or nothing.
using Announce = std::function<std::optional<WriteFault>()>;
std::optional<WriteFailure> WritePrivateFiles(std::span<const PrivateFileContent> files, bool replace,
                                              const std::filesystem::path& lock, const Announce& announce = {},
                                              const LockedStep& alongside = {});

}  // namespace veskary::cli
