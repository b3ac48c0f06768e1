#include "cli/write_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kLockFileMode = 0600;
// Between two tries at a lock another run holds: short beside that run's
// own work.
constexpr std::chrono::milliseconds kRetryInterval{5};

WriteFault Because(WriteFaultKind kind, const fs::path& path, int error = errno) {
    return {.kind = kind, .path = path, .error = error};
}

WriteFault NotALockFile(const fs::path& path, mode_t mode) {
    return {.kind = WriteFaultKind::NotALockFile, .path = path, .mode = mode & S_IFMT};
}

}  // namespace

WriteLock::WriteLock(fs::path path) : m_path(std::move(path)) {}

WriteLock::~WriteLock() {
    // Removed while still held, so no run can take a file that has lost
    // its name. A name left behind is taken over by the next run.
    if (m_held) {
        ::unlink(m_path.c_str());
    }
    Close();
}

void WriteLock::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_held = false;
}

std::optional<WriteFault> WriteLock::Open() {
    // Never through a link, and never waiting on a FIFO.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockFileMode);
    struct stat status {};
    if (m_fd < 0) {
        const int error = errno;
        if (::lstat(m_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            return NotALockFile(m_path, status.st_mode);
        }
        return Because(WriteFaultKind::CannotCreateLockFile, m_path, error);
    }
    if (::fstat(m_fd, &status) != 0) {
        return Because(WriteFaultKind::CannotReadLockFile, m_path);
    }
    if (!S_ISREG(status.st_mode)) {
        return NotALockFile(m_path, status.st_mode);
    }
    // It is removed when the lock is let go: only an empty file of our own.
    if (status.st_uid != ::geteuid()) {
        return WriteFault{.kind = WriteFaultKind::LockFileOfAnotherUser, .path = m_path, .owner = status.st_uid};
    }
    if (status.st_size != 0) {
        return WriteFault{.kind = WriteFaultKind::LockFileNotEmpty, .path = m_path};
    }
    return std::nullopt;
}

bool WriteLock::StillNamed() const {
    struct stat held {};
    struct stat named {};
    return ::fstat(m_fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::optional<WriteFault> WriteLock::Take() {
    // Counted in tries, not read off a clock, which a test may have faked
    // or stopped.
    for (auto tries = kPatience / kRetryInterval;; --tries) {
        if (auto failure = Open()) {
            Close();
            return failure;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            if (StillNamed()) {
                m_held = true;
                return std::nullopt;
            }
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            auto failure = Because(WriteFaultKind::CannotLock, m_path);
            Close();
            return failure;
        }
        Close();
        if (tries <= 1) {
            return WriteFault{.kind = WriteFaultKind::LockHeld, .path = m_path};
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

}  // namespace veskary::cli
