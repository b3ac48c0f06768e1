#include "cli/replaced_file_backup.h"

#include "cli/private_file.h"
#include "crypto/deployment_settings.h"
#include "crypto/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

WriteFault Because(WriteFaultKind kind, const fs::path& path, int error = errno) {
    return {.kind = kind, .path = path, .error = error};
}

// The whole regular file at path, read without following a link; nothing,
// with the failure, when it cannot be read whole.
std::optional<secure::SecureString> ReadWhole(const fs::path& path, WriteFault& failure) {
    const crypto::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        failure = Because(WriteFaultKind::CannotRead, path);
        return std::nullopt;
    }
    const WriteFault notOne{.kind = WriteFaultKind::NotASettingsFileToKeep, .path = path};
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
            failure = Because(WriteFaultKind::CannotRead, path);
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
std::optional<WriteFault> RefusalToReplace(const fs::path& name, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return WriteFault{.kind = WriteFaultKind::NotAnOlderCopy, .path = name, .mode = status.st_mode & S_IFMT};
    }
    if (status.st_uid != ::geteuid()) {
        return WriteFault{.kind = WriteFaultKind::OlderCopyOfAnotherUser, .path = name, .owner = status.st_uid};
    }
    return std::nullopt;
}

std::optional<WriteFault> SyncFolderOf(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const crypto::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0 && ::fsync(fd.get()) == 0) {
        return std::nullopt;
    }
    return Because(WriteFaultKind::CannotWriteFolder, folder);
}

// content under name, whole: in place of the file there when replace is
// set, else as a new name.
std::optional<WriteFault> WriteUnder(const fs::path& name, std::string_view content, bool replace) {
    PrivateFile copy(name);
    auto failure = copy.Write(content);
    if (!failure) {
        // rename() puts the copy in place of the older one, never through it.
        failure = replace ? copy.Replace() : copy.Name();
    }
    return failure ? failure : SyncFolderOf(name);
}

}  // namespace

fs::path ReplacedFileName(const fs::path& path) { return path.string() + ".old"; }

std::optional<WriteFailure> ReplacedFileBackup::Keep(const fs::path& path) {
    const auto fail = [](WriteFault fault) { return std::optional(WriteFailure{.fault = std::move(fault)}); };
    struct stat current {};
    if (::lstat(path.c_str(), &current) != 0) {
        return errno == ENOENT ? std::nullopt : fail(Because(WriteFaultKind::CannotRead, path));
    }
    if (!S_ISREG(current.st_mode)) {
        return std::nullopt;
    }
    WriteFault failure;
    const auto content = ReadWhole(path, failure);
    if (!content) {
        return fail(std::move(failure));
    }
    m_name = ReplacedFileName(path);
    struct stat older {};
    if (::lstat(m_name.c_str(), &older) == 0) {
        if (auto refusal = RefusalToReplace(m_name, older)) {
            return fail(std::move(*refusal));
        }
        m_older = ReadWhole(m_name, failure);
        if (!m_older) {
            return fail(std::move(failure));
        }
    } else if (errno != ENOENT) {
        return fail(Because(WriteFaultKind::CannotCreate, m_name));
    }
    auto written = WriteUnder(m_name, content->view(), m_older.has_value());
    m_kept = true;
    if (!written) {
        return std::nullopt;
    }
    // The copy may have its name already, with its folder not synced.
    WriteFailure notKept{.fault = std::move(*written)};
    notKept.takeBackFault = TakeBack();
    return notKept;
}

std::optional<WriteFault> ReplacedFileBackup::TakeBack() {
    if (!m_kept) {
        return std::nullopt;
    }
    m_kept = false;
    if (m_older) {
        return WriteUnder(m_name, m_older->view(), true);
    }
    if (::unlink(m_name.c_str()) != 0 && errno != ENOENT) {
        return Because(WriteFaultKind::CannotRemove, m_name);
    }
    return SyncFolderOf(m_name);
}

}  // namespace veskary::cli
