#include "cli/private_file.h"

#include "cli/write_all.h"
#include "cli/write_fault.h"
#include "cli/write_lock.h"
#include "crypto/settings_file.h"
#include "secure/wipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kCopyBufferSize = 16 * 1024;

WriteFault Because(WriteFaultKind kind, const fs::path& path, int error = errno) {
    return {.kind = kind, .path = path, .error = error};
}

WriteFault AlreadyExists(const fs::path& path) { return {.kind = WriteFaultKind::AlreadyExists, .path = path}; }

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

std::string ProcLinkOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether open() refused O_TMPFILE because the file system lacks it.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

std::optional<WriteFault> CreateParentFolders(const fs::path& path) {
    fs::path folder;
    for (const auto& part : path.parent_path()) {
        folder /= part;
        if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return Because(WriteFaultKind::CannotCreateFolder, folder);
        }
    }
    return std::nullopt;
}

PrivateFile::PrivateFile(fs::path path) : m_path(std::move(path)) {}

PrivateFile::~PrivateFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    RemoveTemporary();
}

// Only a name that is temporary goes: UnderTemporaryName becomes Unnamed
// (the open descriptor still holds the file), NamedWithTemporaryLeft Named.
void PrivateFile::RemoveTemporary() {
    if (m_state != State::UnderTemporaryName && m_state != State::NamedWithTemporaryLeft) {
        return;
    }
    if (::unlink(m_temporary.c_str()) == 0) {
        m_state = m_state == State::UnderTemporaryName ? State::Unnamed : State::Named;
        m_temporary.clear();
    }
}

std::optional<WriteFault> PrivateFile::Create() {
    if (m_state != State::Empty) {
        return Because(WriteFaultKind::CannotWrite, m_path, EBUSY);
    }
    const fs::path folder = FolderOf(m_path);
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateFileMode);
    if (m_fd >= 0) {
        m_state = State::Unnamed;
    } else if (LacksUnnamedFiles(errno)) {
        std::string name = m_path.string() + ".XXXXXX";
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd >= 0) {
            m_temporary = name;
            m_state = State::UnderTemporaryName;
        }
    }
    if (m_fd < 0) {
        return Because(WriteFaultKind::CannotCreate, m_path);
    }
    // The mode asked of open() loses whatever bits the umask holds.
    if (::fchmod(m_fd, kPrivateFileMode) != 0) {
        return Because(WriteFaultKind::CannotWrite, m_path);
    }
    return std::nullopt;
}

std::optional<WriteFault> PrivateFile::Write(std::string_view content) {
    if (auto failure = Create()) {
        return failure;
    }
    if (!WriteAll(m_fd, content) || ::fsync(m_fd) != 0) {
        return Because(WriteFaultKind::CannotWrite, m_path);
    }
    return std::nullopt;
}

std::optional<WriteFault> PrivateFile::WriteCopyOfCurrent() {
    const crypto::FileDescriptor source(::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (source.get() < 0 || ::fstat(source.get(), &status) != 0) {
        return Because(WriteFaultKind::CannotRead, m_path);
    }
    if (!S_ISREG(status.st_mode)) {
        return Because(WriteFaultKind::CannotRead, m_path, EINVAL);
    }
    if (auto failure = Create()) {
        return failure;
    }
    // Put back, the old file is as it was: same mode and, where the system
    // lets us, the same owner.
    if (::fchmod(m_fd, status.st_mode & 07777) != 0) {
        return Because(WriteFaultKind::CannotWrite, m_path);
    }
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
        [[maybe_unused]] const int ignored = ::fchown(m_fd, status.st_uid, status.st_gid);
    }
    // Key material passes through it on its way to the copy.
    char buffer[kCopyBufferSize];
    const secure::WipeOnExit wipeBuffer(buffer);
    for (;;) {
        const ssize_t count = ::read(source.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Because(WriteFaultKind::CannotRead, m_path);
        }
        if (count == 0) {
            break;
        }
        if (!WriteAll(m_fd, {buffer, static_cast<std::size_t>(count)})) {
            return Because(WriteFaultKind::CannotWriteCopyOf, m_path);
        }
    }
    if (::fsync(m_fd) != 0) {
        return Because(WriteFaultKind::CannotWriteCopyOf, m_path);
    }
    return std::nullopt;
}

// A hard link never replaces an existing name, so no other writer's file is
// ever lost to a race.
std::optional<WriteFault> PrivateFile::LinkAs(const fs::path& name) {
    int linked = -1;
    switch (m_state) {
    case State::Unnamed:
        linked = ::linkat(AT_FDCWD, ProcLinkOf(m_fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        break;
    case State::UnderTemporaryName:
        linked = ::link(m_temporary.c_str(), name.c_str());
        break;
    case State::Empty:
    case State::Named:
    case State::NamedWithTemporaryLeft:
        return Because(WriteFaultKind::CannotCreate, name, EBUSY);
    }
    if (linked != 0) {
        return errno == EEXIST ? AlreadyExists(name) : Because(WriteFaultKind::CannotCreate, name);
    }
    return std::nullopt;
}

std::optional<WriteFault> PrivateFile::Name() {
    if (auto failure = LinkAs(m_path)) {
        return failure;
    }
    if (m_state == State::Unnamed) {
        m_state = State::Named;
        return std::nullopt;
    }
    m_state = State::NamedWithTemporaryLeft;
    const fs::path temporary = m_temporary;
    RemoveTemporary();
    return m_state == State::Named ? std::nullopt : std::optional(Because(WriteFaultKind::CannotRemove, temporary));
}

// rename() needs a name to move: an unnamed file gets one beside path first.
std::optional<WriteFault> PrivateFile::GiveTemporaryName() {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path name = m_path.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::linkat(AT_FDCWD, ProcLinkOf(m_fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = name;
            m_state = State::UnderTemporaryName;
            return std::nullopt;
        }
        if (errno != EEXIST) {
            return Because(WriteFaultKind::CannotCreateFileBeside, m_path);
        }
    }
    return Because(WriteFaultKind::CannotCreateFileBeside, m_path, EEXIST);
}

std::optional<WriteFault> PrivateFile::Replace() {
    if (m_state == State::Unnamed) {
        if (auto failure = GiveTemporaryName()) {
            return failure;
        }
    }
    if (m_state != State::UnderTemporaryName) {
        return Because(WriteFaultKind::CannotReplace, m_path, EBUSY);
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        return Because(WriteFaultKind::CannotReplace, m_path);
    }
    m_temporary.clear();
    m_state = State::Named;
    return std::nullopt;
}

namespace {

// Whether path holds a file to replace; a refusal when it holds one that
// may not be replaced, or anything else.
std::optional<WriteFault> LookAt(const fs::path& path, bool replace, bool& exists) {
    struct stat status {};
    exists = ::lstat(path.c_str(), &status) == 0;
    if (!exists) {
        return errno == ENOENT ? std::nullopt : std::optional(Because(WriteFaultKind::CannotCreate, path));
    }
    if (!S_ISREG(status.st_mode)) {
        return WriteFault{.kind = WriteFaultKind::NotAFileToReplace, .path = path, .mode = status.st_mode & S_IFMT};
    }
    return replace ? std::nullopt : std::optional(AlreadyExists(path));
}

std::optional<WriteFault> SyncFolder(const fs::path& folder) {
    const crypto::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        return Because(WriteFaultKind::CannotWriteFolder, folder);
    }
    return std::nullopt;
}

// Removes a name; one that is already gone is fine.
std::optional<WriteFault> RemoveName(const fs::path& path, bool& removed) {
    removed = ::unlink(path.c_str()) == 0;
    return removed || errno == ENOENT ? std::nullopt : std::optional(Because(WriteFaultKind::CannotRemove, path));
}

struct FileSlot {
    std::unique_ptr<PrivateFile> fresh;
    std::unique_ptr<PrivateFile> copyOfOld;
    bool hadOld = false;
    bool removedOld = false;  // the old file no longer has its name
    bool namedFresh = false;  // the new file has it
};

// Puts every old file back from its copy: the new names go first, the last
// file's first of all, and the last file comes back last. Returns the first
// step that could not be done, or nothing.
std::optional<WriteFault> PutBack(std::vector<FileSlot>& slots, const fs::path& folder) {
    std::optional<WriteFault> trouble;
    const auto note = [&](std::optional<WriteFault> failure) {
        if (!trouble) {
            trouble = std::move(failure);
        }
    };
    const bool oneStep = slots.size() == 1;
    for (std::size_t i = slots.size(); i-- > 0;) {
        if (slots[i].namedFresh && !(oneStep && slots[i].removedOld)) {
            bool removed = false;
            note(RemoveName(slots[i].fresh->path(), removed));
            slots[i].namedFresh = !removed;
        }
    }
    for (auto& slot : slots) {
        if (slot.removedOld) {
            note(slot.namedFresh ? slot.copyOfOld->Replace() : slot.copyOfOld->Name());
        }
    }
    note(SyncFolder(folder));
    return trouble;
}

// What a failed run leaves, once PutBack has done its work: the old files
// put back, and the new ones not written.
void NoteWhatIsLeft(std::span<const PrivateFileContent> files, const std::vector<FileSlot>& slots,
                    WriteFailure& failure) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        (slots[i].hadOld ? failure.putBack : failure.notWritten).push_back(files[i].path);
    }
}

}  // namespace

std::optional<WriteFailure> WritePrivateFiles(std::span<const PrivateFileContent> files, bool replace,
                                              const fs::path& lock, const Announce& announce,
                                              const LockedStep& alongside) {
    if (files.empty()) {
        return std::nullopt;
    }
    const auto fail = [](WriteFault fault) { return std::optional(WriteFailure{.fault = std::move(fault)}); };
    // Sets hadOld of each slot; a refusal when a file may not be replaced.
    const auto lookAtEach = [&](std::vector<FileSlot>& slots) -> std::optional<WriteFault> {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (auto refusal = LookAt(files[i].path, replace, slots[i].hadOld)) {
                return refusal;
            }
        }
        return std::nullopt;
    };
    for (const auto& file : files) {
        if (auto failure = CreateParentFolders(file.path)) {
            return fail(std::move(*failure));
        }
    }
    // A file that may not be replaced, or a path that cannot hold one, is
    // named at once, with no lock file made beside it; what counts is the
    // look once the lock is held.
    {
        std::vector<FileSlot> firstLook(files.size());
        if (auto refusal = lookAtEach(firstLook)) {
            return fail(std::move(*refusal));
        }
    }
    WriteLock writers(lock);
    if (auto failure = writers.Take()) {
        return fail(std::move(*failure));
    }
    // Declared after the lock, so the copies of the old files are gone
    // before it is let go.
    std::vector<FileSlot> slots(files.size());
    if (auto refusal = lookAtEach(slots)) {
        return fail(std::move(*refusal));
    }
    if (alongside.begin) {
        if (auto failure = alongside.begin()) {
            return failure;
        }
    }
    const auto undoAlongside = [&](WriteFailure failure) {
        if (alongside.undo) {
            failure.takeBackFault = alongside.undo();
        }
        return std::optional(std::move(failure));
    };
    // Everything that can fail for want of space or a faulty disk happens
    // before the first name changes: the new files and copies of the old.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (slots[i].hadOld) {
            slots[i].copyOfOld = std::make_unique<PrivateFile>(files[i].path);
            if (auto failure = slots[i].copyOfOld->WriteCopyOfCurrent()) {
                return undoAlongside({.fault = std::move(*failure)});
            }
        }
        slots[i].fresh = std::make_unique<PrivateFile>(files[i].path);
        if (auto failure = slots[i].fresh->Write(files[i].content)) {
            return undoAlongside({.fault = std::move(*failure)});
        }
    }

    const fs::path folder = FolderOf(files.front().path);
    const auto changeNames = [&]() -> std::optional<WriteFault> {
        if (slots.size() == 1 && slots[0].hadOld) {
            auto failure = slots[0].fresh->Replace();
            slots[0].namedFresh = slots[0].removedOld = !failure;
            return failure;
        }
        // The last file loses its name before any other changes.
        auto& last = slots.back();
        if (last.hadOld) {
            if (auto failure = RemoveName(last.fresh->path(), last.removedOld)) {
                return failure;
            }
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            auto& slot = slots[i];
            if (slot.hadOld && i + 1 < slots.size()) {
                if (auto failure = RemoveName(slot.fresh->path(), slot.removedOld)) {
                    return failure;
                }
            }
            auto failure = slot.fresh->Name();
            slot.namedFresh = !failure || slot.fresh->named();
            if (failure) {
                return failure;
            }
        }
        return std::nullopt;
    };
    auto fault = changeNames();
    if (!fault) {
        fault = SyncFolder(folder);
    }
    if (!fault && announce) {
        fault = announce();
    }
    if (!fault) {
        return std::nullopt;
    }
    WriteFailure failure{.fault = std::move(*fault), .namesChanged = true};
    failure.putBackFault = PutBack(slots, folder);
    if (!failure.putBackFault) {
        NoteWhatIsLeft(files, slots, failure);
    }
    return undoAlongside(std::move(failure));
}

}  // namespace veskary::cli
