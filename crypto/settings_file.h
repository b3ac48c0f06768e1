#pragma once

#include "crypto/file_fault.h"
#include "secure/secure_string.h"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace veskary::crypto {

// An open file, closed with the object.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// Either an open file that passed every check of ReadSettingsFile but the
// size, with its status as opened, or the fault as in SettingsFileRead.
struct TrustedFileOpen {
    FileDescriptor file;
    struct stat status {};
    std::optional<FileFault> fault;
};

// Opens path as ReadSettingsFile does, for a reader that bounds what it
// reads its own way.
TrustedFileOpen OpenTrustedFile(const std::string& path, const FileRole& role);

// Either the file's text, or the fault why it was not read: its error is
// what the system said when it could not open or read the file (ENOENT:
// there is none), 0 when the file was refused for what it is. warning
// (OthersCanRead) is set when the file was read but every user can read it
// (a file its group may read is how a team shares one: no warning). status
// is the file's as it was opened; file keeps it open, so that no other file
// can take its identity (device and inode) while this lives.
struct SettingsFileRead {
    secure::SecureString text;
    std::optional<FileFault> fault;
    std::optional<FileFault> warning;
    struct stat status {};
    FileDescriptor file;
};

// Reads a file that holds a secret, or wraps one (role goes into the
// faults). Only a regular file is read (a
// symlink to one is fine), at most maxSize bytes of it; a FIFO or device
// never blocks, and no file of the kernel's own (proc, sys) is taken. A file
// that another user could change or put there is refused: one writable by
// group or others, owned by someone other than the reader or root, or
// reached through a folder such a user could change (see
// UntrustedPathFault).
SettingsFileRead ReadSettingsFile(const std::string& path, std::size_t maxSize,
                                  const FileRole& role = kSettingsFileRole);

// Reads from fd until size bytes or its end: the count, or -1 with errno
// set.
ssize_t ReadFully(int fd, char* buffer, std::size_t size);

}  // namespace veskary::crypto
