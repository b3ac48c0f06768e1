#include "cli/private_file.h"

#include "cli/write_all.h"
#include "cli/write_lock.h"
#include "crypto/file_fault_text.h"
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

std::string Because(const std::string& what, const fs::path& path, int error = errno) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

std::string AlreadyExists(const fs::path& path) { return path.string() + " already exists; use --force to replace it"; }

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

std::string ProcLinkOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether open() refused O_TMPFILE because the file system lacks it.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

std::string CreateParentFolders(const fs::path& path) {
    fs::path folder;
    for (const auto& part : path.parent_path()) {
        folder /= part;
        if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return Because("cannot create folder", folder);
        }
    }
    return {};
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

std::string PrivateFile::Create() {
    if (m_state != State::Empty) {
        return Because("cannot write", m_path, EBUSY);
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
        return Because("cannot create", m_path);
    }
    // The mode asked of open() loses whatever bits the umask holds.
    if (::fchmod(m_fd, kPrivateFileMode) != 0) {
        return Because("cannot write", m_path);
    }
    return {};
}

std::string PrivateFile::Write(std::string_view content) {
    if (auto failure = Create(); !failure.empty()) {
        return failure;
    }
    if (!WriteAll(m_fd, content) || ::fsync(m_fd) != 0) {
        return Because("cannot write", m_path);
    }
    return {};
}

std::string PrivateFile::WriteCopyOfCurrent() {
    const crypto::FileDescriptor source(::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (source.get() < 0 || ::fstat(source.get(), &status) != 0) {
        return Because("cannot read", m_path);
    }
    if (!S_ISREG(status.st_mode)) {
        return Because("cannot read", m_path, EINVAL);
    }
    if (auto failure = Create(); !failure.empty()) {
        return failure;
    }
    // Put back, the old file is as it was: same mode and, where the system
    // lets us, the same owner.
    if (::fchmod(m_fd, status.st_mode & 07777) != 0) {
        return Because("cannot write", m_path);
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
            return Because("cannot read", m_path);
        }
        if (count == 0) {
            break;
        }
        if (!WriteAll(m_fd, {buffer, static_cast<std::size_t>(count)})) {
            return Because("cannot write a copy of", m_path);
        }
    }
    if (::fsync(m_fd) != 0) {
        return Because("cannot write a copy of", m_path);
    }
    return {};
}

// A hard link never replaces an existing name, so no other writer's file is
// ever lost to a race.
std::string PrivateFile::LinkAs(const fs::path& name) {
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
        return Because("cannot create", name, EBUSY);
    }
    if (linked != 0) {
        return errno == EEXIST ? AlreadyExists(name) : Because("cannot create", name);
    }
    return {};
}

std::string PrivateFile::Name() {
    if (auto failure = LinkAs(m_path); !failure.empty()) {
        return failure;
    }
    if (m_state == State::Unnamed) {
        m_state = State::Named;
        return {};
    }
    m_state = State::NamedWithTemporaryLeft;
    const fs::path temporary = m_temporary;
    RemoveTemporary();
    return m_state == State::Named ? std::string() : Because("cannot remove", temporary);
}

// rename() needs a name to move: an unnamed file gets one beside path first.
std::string PrivateFile::GiveTemporaryName() {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path name = m_path.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::linkat(AT_FDCWD, ProcLinkOf(m_fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = name;
            m_state = State::UnderTemporaryName;
            return {};
        }
        if (errno != EEXIST) {
            return Because("cannot create a file beside", m_path);
        }
    }
    return Because("cannot create a file beside", m_path, EEXIST);
}

std::string PrivateFile::Replace() {
    if (m_state == State::Unnamed) {
        if (auto failure = GiveTemporaryName(); !failure.empty()) {
            return failure;
        }
    }
    if (m_state != State::UnderTemporaryName) {
        return Because("cannot replace", m_path, EBUSY);
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        return Because("cannot replace", m_path);
    }
    m_temporary.clear();
    m_state = State::Named;
    return {};
}

namespace {

// Whether path holds a file to replace; a refusal when it holds one that
// may not be replaced, or anything else.
std::string LookAt(const fs::path& path, bool replace, bool& exists) {
    struct stat status {};
    exists = ::lstat(path.c_str(), &status) == 0;
    if (!exists) {
        return errno == ENOENT ? std::string() : Because("cannot create", path);
    }
    if (!S_ISREG(status.st_mode)) {
        return path.string() + " is " + crypto::FileKindOf(status.st_mode) + ", not a file to replace; it is left as it is";
    }
    return replace ? std::string() : AlreadyExists(path);
}

std::string SyncFolder(const fs::path& folder) {
    const crypto::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        return Because("cannot write folder", folder);
    }
    return {};
}

// Removes a name; one that is already gone is fine.
std::string RemoveName(const fs::path& path, bool& removed) {
    removed = ::unlink(path.c_str()) == 0;
    return removed || errno == ENOENT ? std::string() : Because("cannot remove", path);
}

// "a", "a and b", "a, b and c".
std::string NamesOf(const std::vector<fs::path>& paths) {
    std::string names;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i].string();
    }
    return names;
}

struct FileSlot {
    std::unique_ptr<PrivateFile> fresh;
    std::unique_ptr<PrivateFile> copyOfOld;
    bool hadOld = false;
    bool removedOld = false;  // the old file no longer has its name
    bool namedFresh = false;  // the new file has it
};

// Puts every old file back from its copy: the new names go first, the last
// file's first of all, and the last file comes back last. Returns what could
// not be done, or an empty text.
std::string PutBack(std::vector<FileSlot>& slots, const fs::path& folder) {
    std::string trouble;
    const auto note = [&](std::string failure) {
        if (trouble.empty()) {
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

// What a failed run leaves, once PutBack has done its work: "the old a is
// put back; b is not written".
std::string WhatIsLeft(std::span<const PrivateFileContent> files, const std::vector<FileSlot>& slots) {
    std::vector<fs::path> old;
    std::vector<fs::path> absent;
    for (std::size_t i = 0; i < files.size(); ++i) {
        (slots[i].hadOld ? old : absent).push_back(files[i].path);
    }
    std::string left;
    if (!old.empty()) {
        left = "the old " + NamesOf(old) + (old.size() == 1 ? " is" : " are") + " put back";
    }
    if (!absent.empty()) {
        left += (left.empty() ? "" : "; ") + NamesOf(absent) + (absent.size() == 1 ? " is" : " are") + " not written";
    }
    return left;
}

}  // namespace

std::string WritePrivateFiles(std::span<const PrivateFileContent> files, bool replace, const fs::path& lock,
                              const std::function<std::string()>& announce, const LockedStep& alongside) {
    if (files.empty()) {
        return {};
    }
    // Sets hadOld of each slot; a refusal when a file may not be replaced.
    const auto lookAtEach = [&](std::vector<FileSlot>& slots) -> std::string {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (auto refusal = LookAt(files[i].path, replace, slots[i].hadOld); !refusal.empty()) {
                return refusal;
            }
        }
        return {};
    };
    for (const auto& file : files) {
        if (auto failure = CreateParentFolders(file.path); !failure.empty()) {
            return failure;
        }
    }
    // A file that may not be replaced, or a path that cannot hold one, is
    // named at once, with no lock file made beside it; what counts is the
    // look once the lock is held.
    {
        std::vector<FileSlot> firstLook(files.size());
        if (auto refusal = lookAtEach(firstLook); !refusal.empty()) {
            return refusal;
        }
    }
    WriteLock writers(lock);
    if (auto failure = writers.Take(); !failure.empty()) {
        return failure;
    }
    // Declared after the lock, so the copies of the old files are gone
    // before it is let go.
    std::vector<FileSlot> slots(files.size());
    if (auto refusal = lookAtEach(slots); !refusal.empty()) {
        return refusal;
    }
    if (alongside.begin) {
        if (auto failure = alongside.begin(); !failure.empty()) {
            return failure;
        }
    }
    const auto undoAlongside = [&](std::string failure) {
        if (alongside.undo) {
            if (auto trouble = alongside.undo(); !trouble.empty()) {
                failure += "; " + trouble;
            }
        }
        return failure;
    };
    // Everything that can fail for want of space or a faulty disk happens
    // before the first name changes: the new files and copies of the old.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (slots[i].hadOld) {
            slots[i].copyOfOld = std::make_unique<PrivateFile>(files[i].path);
            if (auto failure = slots[i].copyOfOld->WriteCopyOfCurrent(); !failure.empty()) {
                return undoAlongside(failure);
            }
        }
        slots[i].fresh = std::make_unique<PrivateFile>(files[i].path);
        if (auto failure = slots[i].fresh->Write(files[i].content); !failure.empty()) {
            return undoAlongside(failure);
        }
    }

    const fs::path folder = FolderOf(files.front().path);
    const auto changeNames = [&]() -> std::string {
        if (slots.size() == 1 && slots[0].hadOld) {
            auto failure = slots[0].fresh->Replace();
            slots[0].namedFresh = slots[0].removedOld = failure.empty();
            return failure;
        }
        // The last file loses its name before any other changes.
        auto& last = slots.back();
        if (last.hadOld) {
            if (auto failure = RemoveName(last.fresh->path(), last.removedOld); !failure.empty()) {
                return failure;
            }
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            auto& slot = slots[i];
            if (slot.hadOld && i + 1 < slots.size()) {
                if (auto failure = RemoveName(slot.fresh->path(), slot.removedOld); !failure.empty()) {
                    return failure;
                }
            }
            auto failure = slot.fresh->Name();
            slot.namedFresh = failure.empty() || slot.fresh->named();
            if (!failure.empty()) {
                return failure;
            }
        }
        return {};
    };
    auto failure = changeNames();
    if (failure.empty()) {
        failure = SyncFolder(folder);
    }
    if (failure.empty() && announce) {
        failure = announce();
    }
    if (failure.empty()) {
        return {};
    }
    if (auto trouble = PutBack(slots, folder); !trouble.empty()) {
        failure += "; putting the old files back failed too: " + trouble;
    } else {
        failure += "; " + WhatIsLeft(files, slots);
    }
    return undoAlongside(failure);
}

}  // namespace veskary::cli
