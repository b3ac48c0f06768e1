#pragma once

#include "cli/standard_streams.h"

#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace veskary::cli {

// Why a file of key material, its lock or a copy kept of it was not
// written, or a refusal to touch what stands at its name.
enum class WriteFaultKind {
    // A step the system refused, with its error.
    CannotCreateFolder,
    CannotCreate,
    CannotCreateFileBeside,
    CannotWrite,
    CannotWriteCopyOf,
    CannotWriteFolder,
    CannotRead,
    CannotRemove,
    CannotReplace,
    CannotCreateLockFile,
    CannotReadLockFile,
    CannotLock,
    StandardOutputLost,  // the paths written could not be shown; error 0 when the system said nothing
    // What stands at path, left as it is.
    AlreadyExists,
    NotAFileToReplace,          // mode
    NotALockFile,               // mode
    LockFileOfAnotherUser,      // owner
    LockFileNotEmpty,
    LockHeld,                   // by another run, past the patience
    NotASettingsFileToKeep,     // no regular file of at most a settings file's size
    NotAnOlderCopy,             // mode
    OlderCopyOfAnotherUser,     // owner
};

struct WriteFault {
    WriteFaultKind kind = WriteFaultKind::CannotWrite;
    std::filesystem::path path{};
    int error = 0;  // errno
    mode_t mode = 0;  // the file type bits (S_IFMT)
    uid_t owner = 0;

    bool operator==(const WriteFault&) const = default;
};

// A write that failed: the fault, and what undoing the rest came to.
struct WriteFailure {
    WriteFault fault;
    // Names had begun to change: the old files were put back from their
    // copies, or putBackFault says what could not be done.
    bool namesChanged = false;
    std::optional<WriteFault> putBackFault{};
    std::vector<std::filesystem::path> putBack{};     // old files that have their names again
    std::vector<std::filesystem::path> notWritten{};  // files that had none and have none again
    // The copy kept of the file replaced (init --force) could not be taken
    // back.
    std::optional<WriteFault> takeBackFault{};
    // It failed before any file was written.
    bool nothingWritten = false;
};

// Output lost while the files written were shown: a fault of the write,
// since nobody saw them.
inline std::optional<WriteFault> StandardOutputFault(const std::optional<OutputLoss>& loss) {
    if (!loss) {
        return std::nullopt;
    }
    return WriteFault{.kind = WriteFaultKind::StandardOutputLost, .error = loss->error};
}

}  // namespace veskary::cli
