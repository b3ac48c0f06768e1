#pragma once

#include "secure/secure_string.h"

#include <cstddef>
#include <string>
#include <string_view>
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

// What a file is, for the messages that refuse it: its name ("settings
// file") and what another user who could change it could swap in ("their
// own key").
struct FileRole {
    std::string_view name;
    std::string_view swappedIn;
};

inline constexpr FileRole kSettingsFileRole{"settings file", "their own key"};
inline constexpr FileRole kKeyFileRole{"key file", "their own key"};

// Either an open file that passed every check of ReadSettingsFile but the
// size, with its status as opened, or the reason (naming the file) and the
// system's error as in SettingsFileRead.
struct TrustedFileOpen {
    FileDescriptor file;
    struct stat status {};
    std::string reason;
    int error = 0;
};

// Opens path as ReadSettingsFile does, for a reader that bounds what it
// reads its own way.
TrustedFileOpen OpenTrustedFile(const std::string& path, const FileRole& role);

// Either the file's text, or the reason (naming the file) why it was not
// read. warning is set when the file was read but every user can read it
// (a file its group may read is how a team shares one: no warning).
// error is what the system said when it could not open or read the file
// (ENOENT: there is none), 0 when the file was refused for what it is.
// status is the file's as it was opened; file keeps it open, so that no
// other file can take its identity (device and inode) while this lives.
struct SettingsFileRead {
    bool ok = false;
    secure::SecureString text;
    std::string reason;
    std::string warning;
    int error = 0;
    struct stat status {};
    FileDescriptor file;
};

// Reads a file that holds a secret, or wraps one (role names it in the
// reasons). Only a regular file is read (a
// symlink to one is fine), at most maxSize bytes of it; a FIFO or device
// never blocks, and no file of the kernel's own (proc, sys) is taken. A file
// that another user could change or put there is refused: one writable by
// group or others, owned by someone other than the reader or root, or
// reached through a folder such a user could change (see
// UntrustedPathReason).
SettingsFileRead ReadSettingsFile(const std::string& path, std::size_t maxSize,
                                  const FileRole& role = kSettingsFileRole);

// Reads from fd until size bytes or its end: the count, or -1 with errno
// set.
ssize_t ReadFully(int fd, char* buffer, std::size_t size);

// What a file that is not a regular file is, for a message that refuses it:
// "a directory", "a symbolic link", "a FIFO", "a device", "a socket".
std::string FileKindOf(mode_t mode);

}  // namespace veskary::crypto
