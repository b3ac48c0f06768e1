/*
 * Opens and reads files that hold secrets, and refuses one that another user could have changed or
 * put there. OpenTrustedFile opens first and then examines the open descriptor, so that type,
 * owner and mode are those of the very file that is read later; the walk along the path comes last
 * and is compared with that same status. ReadSettingsFile adds the size limit and the warning, and
 * passes the descriptor on with the text. Refusals travel back as a FileFault in the result, and a
 * descriptor not passed on is closed by its FileDescriptor.
 */
#include "crypto/settings_file.h"

#include "crypto/trusted_path.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veskary::crypto {
namespace {

FileFault FaultOf(FileFaultKind kind, const std::string& path, const FileRole& role) {
    FileFault fault;
    fault.kind = kind;
    fault.path = path;
    fault.role = role;
    return fault;
}

// The error is a parameter so that errno is read at the call, before the string copies made in
// here can change it.
FileFault SystemFault(FileFaultKind kind, const std::string& path, const FileRole& role, int error) {
    auto fault = FaultOf(kind, path, role);
    fault.error = error;
    return fault;
}

FileFault TooLarge(const std::string& path, std::size_t maxSize, const FileRole& role) {
    auto fault = FaultOf(FileFaultKind::TooLarge, path, role);
    fault.limit = maxSize;
    return fault;
}

// The result carries the fault alone: its text is empty and its file holds no descriptor.
SettingsFileRead Refuse(FileFault fault) {
    SettingsFileRead read;
    read.fault = std::move(fault);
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

// One read may give fewer bytes than asked, so it repeats until size is reached or the file ends.
// With size 100, reads of 60 and 40 return 100; an end after the 60 returns 60, which is no error.
ssize_t ReadFully(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, buffer + done, size - done);
        // A signal came before any byte was read; nothing is lost by asking again.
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
    // -1 marks an object that owns nothing, as after a move.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a move onto itself would close the descriptor and then forget it.
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = other.m_fd;
        // Ownership leaves other; two owners would close the number twice, and by the second time
        // it might belong to another file.
        other.m_fd = -1;
    }
    return *this;
}

TrustedFileOpen OpenTrustedFile(const std::string& path, const FileRole& role) {
    TrustedFileOpen opened;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Moves opened out, so it may only be used as the last step, in a return.
    const auto refuse = [&opened](FileFault fault) {
        opened.fault = std::move(fault);
        return std::move(opened);
    };
    if (file.get() < 0) {
        return refuse(SystemFault(FileFaultKind::CannotOpen, path, role, errno));
    }
    if (::fstat(file.get(), &opened.status) != 0) {
        return refuse(SystemFault(FileFaultKind::CannotRead, path, role, errno));
    }
    const auto& status = opened.status;
    if (!S_ISREG(status.st_mode)) {
        auto fault = FaultOf(FileFaultKind::NotARegularFile, path, role);
        // Only the type bits are kept, without the permissions: 0010644, a FIFO, becomes 0010000.
        fault.mode = status.st_mode & S_IFMT;
        return refuse(std::move(fault));
    }
    if (const char* fileSystem = PseudoFileSystemName(file.get()); fileSystem != nullptr) {
        auto fault = FaultOf(FileFaultKind::KernelFile, path, role);
        fault.fileSystem = fileSystem;
        return refuse(std::move(fault));
    }
    // The effective user is the one whose rights the open itself was judged by.
    if (!IsTrusted(status.st_uid, ::geteuid())) {
        auto fault = FaultOf(FileFaultKind::BelongsToAnotherUser, path, role);
        fault.owner = status.st_uid;
        return refuse(std::move(fault));
    }
    // 0640 passes; 0660 and 0602 are refused.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return refuse(FaultOf(FileFaultKind::OthersCanChange, path, role));
    }
    // The file's own owner and mode do not tell who can rename it away, which is up to the folders
    // that lead to it.
    if (auto fault = UntrustedPathFault(path, status, ::geteuid(), role)) {
        return refuse(std::move(*fault));
    }
    // Set only now, so a result with a fault never holds an open file.
    opened.file = std::move(file);
    return opened;
}

SettingsFileRead ReadSettingsFile(const std::string& path, std::size_t maxSize, const FileRole& role) {
    auto opened = OpenTrustedFile(path, role);
    if (opened.fault) {
        return Refuse(std::move(*opened.fault));
    }
    const auto& status = opened.status;
    // Spares the buffer and the read for a file already known to be too large; exactly maxSize is
    // still allowed.
    if (static_cast<std::size_t>(status.st_size) > maxSize) {
        return Refuse(TooLarge(path, maxSize, role));
    }
    SettingsFileRead read;
    read.status = status;
    // One byte more than allowed shows a file that grew since fstat.
    read.text.resize(maxSize + 1);
    const ssize_t size = ReadFully(opened.file.get(), read.text.data(), read.text.size());
    if (size < 0) {
        return Refuse(SystemFault(FileFaultKind::CannotRead, path, role, errno));
    }
    // With maxSize 4096 up to 4097 bytes are asked for: 4096 are accepted, and the 4097th means
    // the file is over the limit.
    if (static_cast<std::size_t>(size) > maxSize) {
        return Refuse(TooLarge(path, maxSize, role));
    }
    // Cuts off the zero fill behind the bytes that were read.
    read.text.resize(static_cast<std::size_t>(size));
    read.file = std::move(opened.file);
    // A group that may read the file is a team sharing it (the owner is the
    // reader or root, and nobody but the owner may change it); only a file
    // that everyone can read is out in the open.
    if ((status.st_mode & S_IROTH) != 0) {
        // 0644 gives the warning, 0640 does not; the text is returned either way.
        read.warning = FaultOf(FileFaultKind::OthersCanRead, path, role);
    }
    return read;
}

}  // namespace veskary::crypto
