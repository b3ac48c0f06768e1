#include "cli/replaced_file_backup.h"

#include "cli/private_file.h"
#include "crypto/deployment_settings.h"
#include "crypto/file_fault_text.h"
#include "crypto/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

std::string Because(const std::string& what, const fs::path& path, int error = errno) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// The whole regular file at path, read without following a link; nothing,
// with the failure, when it cannot be read whole.
std::optional<secure::SecureString> ReadWhole(const fs::path& path, std::string& failure) {
    const crypto::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        failure = Because("cannot read", path);
        return std::nullopt;
    }
    const std::string notOne = path.string() + " is not a settings file of at most " +
                               std::to_string(crypto::kMaxSettingsFileSize / 1024) +
                               " KiB to keep; it is left as it is";
    if (!S_ISREG(status.st_mode)) {
        failure = notOne;
        return std::nullopt;
    }
    // One byte more than a settings file may hold shows a file too large.
    secure::SecureString content(crypto::kMaxSettingsFileSize + 1, '\0');
    std::size_t size = 0;
    while (size < content.size()) {
        const ssize_t count = ::read(file.get(), content.data() + size, content.size() - size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failure = Because("cannot read", path);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        size += static_cast<std::size_t>(count);
    }
    if (size > crypto::kMaxSettingsFileSize) {
        failure = notOne;
        return std::nullopt;
    }
    content.resize(size);
    return content;
}

// Why name may not take a new copy: something there that is not an older
// copy of the user's own.
std::string RefusalToReplace(const fs::path& name, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return name.string() + " is " + crypto::FileKindOf(status.st_mode) +
               ", not an older copy to replace; move it away first";
    }
    if (status.st_uid != ::geteuid()) {
        return name.string() + " belongs to another user (uid " + std::to_string(status.st_uid) +
               "), not an older copy of yours to replace; move it away first";
    }
    return {};
}

std::string SyncFolderOf(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const crypto::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0 ? std::string() : Because("cannot write folder", folder);
}

// content under name, whole: in place of the file there when replace is
// set, else as a new name.
std::string WriteUnder(const fs::path& name, std::string_view content, bool replace) {
    PrivateFile copy(name);
    auto failure = copy.Write(content);
    if (failure.empty()) {
        // rename() puts the copy in place of the older one, never through it.
        failure = replace ? copy.Replace() : copy.Name();
    }
    return failure.empty() ? SyncFolderOf(name) : failure;
}

}  // namespace

fs::path ReplacedFileName(const fs::path& path) { return path.string() + ".old"; }

std::string ReplacedFileBackup::Keep(const fs::path& path) {
    struct stat current {};
    if (::lstat(path.c_str(), &current) != 0) {
        return errno == ENOENT ? std::string() : Because("cannot read", path);
    }
    if (!S_ISREG(current.st_mode)) {
        return {};
    }
    std::string failure;
    const auto content = ReadWhole(path, failure);
    if (!content) {
        return failure;
    }
    m_name = ReplacedFileName(path);
    struct stat older {};
    if (::lstat(m_name.c_str(), &older) == 0) {
        if (auto refusal = RefusalToReplace(m_name, older); !refusal.empty()) {
            return refusal;
        }
        m_older = ReadWhole(m_name, failure);
        if (!m_older) {
            return failure;
        }
    } else if (errno != ENOENT) {
        return Because("cannot create", m_name);
    }
    failure = WriteUnder(m_name, content->view(), m_older.has_value());
    m_kept = true;
    if (!failure.empty()) {
        // The copy may have its name already, with its folder not synced.
        if (auto trouble = TakeBack(); !trouble.empty()) {
            failure += "; " + trouble;
        }
    }
    return failure;
}

std::string ReplacedFileBackup::TakeBack() {
    if (!m_kept) {
        return {};
    }
    m_kept = false;
    if (m_older) {
        return WriteUnder(m_name, m_older->view(), true);
    }
    if (::unlink(m_name.c_str()) != 0 && errno != ENOENT) {
        return Because("cannot remove", m_name);
    }
    return SyncFolderOf(m_name);
}

}  // namespace veskary::cli
