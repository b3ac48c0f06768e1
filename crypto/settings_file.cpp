#include "crypto/settings_file.h"

#include "crypto/trusted_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veskary::crypto {
namespace {

std::string TooLarge(const std::string& path, std::size_t maxSize, std::string_view role) {
    return path + " is larger than " + std::to_string(maxSize / 1024) + " KiB, not a " + std::string(role);
}

SettingsFileRead Refuse(std::string reason, int error = 0) {
    SettingsFileRead read;
    read.reason = std::move(reason);
    read.error = error;
    return read;
}

// The kernel's own files: a process can put any text it likes into some of
// them (its command line), and they may show as root's.
const char* PseudoFileSystemName(int fd) {
    struct statfs fileSystem {};
    if (::fstatfs(fd, &fileSystem) != 0) {
        return nullptr;
    }
    switch (fileSystem.f_type) {
    case PROC_SUPER_MAGIC:
        return "proc";
    case SYSFS_MAGIC:
        return "sysfs";
    case DEBUGFS_MAGIC:
        return "debugfs";
    case TRACEFS_MAGIC:
        return "tracefs";
    case SECURITYFS_MAGIC:
        return "securityfs";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return "cgroup";
    default:
        return nullptr;
    }
}

}  // namespace

std::string FileKindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

ssize_t ReadFully(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, buffer + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return -1;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

TrustedFileOpen OpenTrustedFile(const std::string& path, const FileRole& role) {
    const std::string notOne = ", not a " + std::string(role.name);
    const std::string swapIn = ", who could swap in " + std::string(role.swappedIn);
    TrustedFileOpen opened;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const auto refuse = [&opened](std::string reason, int error = 0) {
        opened.reason = std::move(reason);
        opened.error = error;
        return std::move(opened);
    };
    if (file.get() < 0) {
        const int error = errno;
        return refuse(path + ": cannot open: " + std::strerror(error), error);
    }
    if (::fstat(file.get(), &opened.status) != 0) {
        const int error = errno;
        return refuse(path + ": cannot read: " + std::strerror(error), error);
    }
    const auto& status = opened.status;
    if (!S_ISREG(status.st_mode)) {
        return refuse(path + " is " + FileKindOf(status.st_mode) + notOne);
    }
    if (const char* fileSystem = PseudoFileSystemName(file.get()); fileSystem != nullptr) {
        return refuse(path + " is a file of the kernel's " + fileSystem + " file system" + notOne);
    }
    if (!IsTrusted(status.st_uid, ::geteuid())) {
        return refuse(path + " belongs to another user (uid " + std::to_string(status.st_uid) + ")" + swapIn +
                      "; use a file of your own");
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return refuse(path + " can be changed by other users" + swapIn + "; run: chmod 600 " + path);
    }
    if (auto reason = UntrustedPathReason(path, status, ::geteuid(), role.swappedIn); !reason.empty()) {
        return refuse(std::move(reason));
    }
    opened.file = std::move(file);
    return opened;
}

SettingsFileRead ReadSettingsFile(const std::string& path, std::size_t maxSize, const FileRole& role) {
    auto opened = OpenTrustedFile(path, role);
    if (opened.file.get() < 0) {
        return Refuse(std::move(opened.reason), opened.error);
    }
    const auto& status = opened.status;
    if (static_cast<std::size_t>(status.st_size) > maxSize) {
        return Refuse(TooLarge(path, maxSize, role.name));
    }
    SettingsFileRead read;
    read.status = status;
    // One byte more than allowed shows a file that grew since fstat.
    read.text.resize(maxSize + 1);
    const ssize_t size = ReadFully(opened.file.get(), read.text.data(), read.text.size());
    if (size < 0) {
        const int error = errno;
        return Refuse(path + ": cannot read: " + std::strerror(error), error);
    }
    if (static_cast<std::size_t>(size) > maxSize) {
        return Refuse(TooLarge(path, maxSize, role.name));
    }
    read.text.resize(static_cast<std::size_t>(size));
    read.file = std::move(opened.file);
    read.ok = true;
    // A group that may read the file is a team sharing it (the owner is the
    // reader or root, and nobody but the owner may change it); only a file
    // that everyone can read is out in the open.
    if ((status.st_mode & S_IROTH) != 0) {
        read.warning = path + " can be read by other users; run: chmod 600 " + path;
    }
    return read;
}

}  // namespace veskary::crypto
