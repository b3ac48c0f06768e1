#include "cli/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veskary::cli {
namespace {

constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;

std::string Because(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes, syncs and closes fd; on failure removes the file it belongs to.
std::string FillAndClose(int fd, const std::filesystem::path& path, std::string_view content) {
    // The mode asked of open() loses whatever bits the umask holds.
    const bool written =
        ::fchmod(fd, kPrivateFileMode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    std::string failure = written ? std::string() : Because("cannot write", path);
    if (::close(fd) != 0 && failure.empty()) {
        failure = Because("cannot write", path);
    }
    if (!failure.empty()) {
        ::unlink(path.c_str());
    }
    return failure;
}

std::string WriteNewFile(const std::filesystem::path& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) {
        if (errno == EEXIST) {
            return path.string() + " already exists; use --force to replace it";
        }
        return Because("cannot create", path);
    }
    return FillAndClose(fd, path, content);
}

std::string ReplaceFile(const std::filesystem::path& path, std::string_view content) {
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Because("cannot create a file beside", path);
    }
    if (auto failure = FillAndClose(fd, temporary, content); !failure.empty()) {
        return failure;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        auto failure = Because("cannot replace", path);
        ::unlink(temporary.c_str());
        return failure;
    }
    return {};
}

}  // namespace

std::string CreateParentFolders(const std::filesystem::path& path) {
    std::filesystem::path folder;
    for (const auto& part : path.parent_path()) {
        folder /= part;
        if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return Because("cannot create folder", folder);
        }
    }
    return {};
}

std::string WritePrivateFile(const std::filesystem::path& path, std::string_view content, bool replace) {
    if (auto failure = CreateParentFolders(path); !failure.empty()) {
        return failure;
    }
    return replace ? ReplaceFile(path, content) : WriteNewFile(path, content);
}

}  // namespace veskary::cli
