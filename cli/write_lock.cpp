#include "cli/write_lock.h"

#include "crypto/file_fault_text.h"
#include "crypto/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kLockFileMode = 0600;
// Between two tries at a lock another run holds: short beside that run's
// own work.
constexpr std::chrono::milliseconds kRetryInterval{5};

std::string Because(const std::string& what, const fs::path& path, int error = errno) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

std::string NotALockFile(const fs::path& path, const std::string& what) {
    return path.string() + " is " + what + ", not a lock file; it is left as it is";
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

std::string WriteLock::Open() {
    // Never through a link, and never waiting on a FIFO.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockFileMode);
    struct stat status {};
    if (m_fd < 0) {
        const int error = errno;
        if (::lstat(m_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            return NotALockFile(m_path, crypto::FileKindOf(status.st_mode));
        }
        return Because("cannot create lock file", m_path, error);
    }
    if (::fstat(m_fd, &status) != 0) {
        return Because("cannot read lock file", m_path);
    }
    if (!S_ISREG(status.st_mode)) {
        return NotALockFile(m_path, crypto::FileKindOf(status.st_mode));
    }
    // It is removed when the lock is let go: only an empty file of our own.
    if (status.st_uid != ::geteuid()) {
        return NotALockFile(m_path, "a file of another user (uid " + std::to_string(status.st_uid) + ")");
    }
    if (status.st_size != 0) {
        return NotALockFile(m_path, "a file that is not empty");
    }
    return {};
}

bool WriteLock::StillNamed() const {
    struct stat held {};
    struct stat named {};
    return ::fstat(m_fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::string WriteLock::Take() {
    // Counted in tries, not read off a clock, which a test may have faked
    // or stopped.
    for (auto tries = kPatience / kRetryInterval;; --tries) {
        if (auto failure = Open(); !failure.empty()) {
            Close();
            return failure;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            if (StillNamed()) {
                m_held = true;
                return {};
            }
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            auto failure = Because("cannot lock", m_path);
            Close();
            return failure;
        }
        Close();
        if (tries <= 1) {
            return m_path.string() + " is held by another run that writes these files; after " +
                   std::to_string(kPatience.count()) + " seconds of waiting nothing was written";
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

}  // namespace veskary::cli
