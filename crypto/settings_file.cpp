#include "crypto/settings_file.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veskary::crypto {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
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

std::string TooLarge(const std::string& path, std::size_t maxSize) {
    return path + " is larger than " + std::to_string(maxSize / 1024) + " KiB, not a settings file";
}

SettingsFileRead Refuse(std::string reason) {
    SettingsFileRead read;
    read.reason = std::move(reason);
    return read;
}

}  // namespace

WipedText::~WipedText() { OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }

WipedText::WipedText(WipedText&& other) noexcept : m_bytes(std::move(other.m_bytes)), m_size(other.m_size) {
    other.m_bytes.clear();
    other.m_size = 0;
}

WipedText& WipedText::operator=(WipedText&& other) noexcept {
    if (this != &other) {
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
        m_bytes = std::move(other.m_bytes);
        m_size = other.m_size;
        other.m_bytes.clear();
        other.m_size = 0;
    }
    return *this;
}

SettingsFileRead ReadSettingsFile(const std::string& path, std::size_t maxSize) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return Refuse(path + ": cannot open: " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return Refuse(path + ": cannot read: " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return Refuse(path + " is " + KindOf(status.st_mode) + ", not a settings file");
    }
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
        return Refuse(path + " belongs to another user (uid " + std::to_string(status.st_uid) +
                      "), who could swap in their own key; use a file of your own");
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return Refuse(path + " can be changed by other users, who could swap in their own key; run: chmod 600 " +
                      path);
    }
    if (static_cast<std::size_t>(status.st_size) > maxSize) {
        return Refuse(TooLarge(path, maxSize));
    }
    SettingsFileRead read;
    // One byte more than allowed shows a file that grew since fstat.
    read.text = WipedText(maxSize + 1);
    std::size_t size = 0;
    while (size < read.text.capacity()) {
        const ssize_t count = ::read(file.get(), read.text.data() + size, read.text.capacity() - size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Refuse(path + ": cannot read: " + std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        size += static_cast<std::size_t>(count);
    }
    if (size > maxSize) {
        return Refuse(TooLarge(path, maxSize));
    }
    read.text.SetSize(size);
    read.ok = true;
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        read.warning = path + " can be read by other users; run: chmod 600 " + path;
    }
    return read;
}

}  // namespace veskary::crypto
