#include "cli/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;
constexpr int kTemporaryNameAttempts = 100;

std::string Because(const std::string& what, const fs::path& path, int error = errno) {
    return what + " " + path.string() + ": " + std::strerror(error);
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

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

std::string ProcLinkOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether open() refused O_TMPFILE because the file system lacks it.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

std::string CreateParentFolders(const fs::path& path) {
    fs::path folder;
    for (const auto& part : path.parent_path()) {
        folder /= part;
        if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return Because("cannot create folder", folder);
        }
    }
    return {};
}

PrivateFile::PrivateFile(fs::path path) : m_path(std::move(path)) {}

PrivateFile::~PrivateFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_temporaryHoldsOld) {
        RemoveTemporary();
    }
}

void PrivateFile::RemoveTemporary() {
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

std::string PrivateFile::Write(std::string_view content) {
    const fs::path folder = FolderOf(m_path);
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateFileMode);
    if (m_fd < 0 && LacksUnnamedFiles(errno)) {
        std::string name = m_path.string() + ".XXXXXX";
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd >= 0) {
            m_temporary = name;
        }
    }
    if (m_fd < 0) {
        return Because("cannot create", m_path);
    }
    // The mode asked of open() loses whatever bits the umask holds.
    if (::fchmod(m_fd, kPrivateFileMode) != 0 || !WriteAll(m_fd, content) || ::fsync(m_fd) != 0) {
        return Because("cannot write", m_path);
    }
    return {};
}

// A hard link never replaces an existing name, so no other writer's file is
// ever lost to a race.
std::string PrivateFile::LinkUnder(const fs::path& name) {
    const int linked = m_temporary.empty()
                           ? ::linkat(AT_FDCWD, ProcLinkOf(m_fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW)
                           : ::link(m_temporary.c_str(), name.c_str());
    if (linked != 0) {
        return errno == EEXIST ? name.string() + " already exists; use --force to replace it"
                               : Because("cannot create", name);
    }
    return {};
}

std::string PrivateFile::SyncFolder() {
    const fs::path folder = FolderOf(m_path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    return synced ? std::string() : Because("cannot write folder", folder, error);
}

std::string PrivateFile::NameNew() {
    if (auto failure = LinkUnder(m_path); !failure.empty()) {
        return failure;
    }
    RemoveTemporary();
    return SyncFolder();
}

std::string PrivateFile::Replace() {
    if (m_temporary.empty()) {
        for (int attempt = 0; attempt < kTemporaryNameAttempts && m_temporary.empty(); ++attempt) {
            const fs::path name =
                m_path.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (::linkat(AT_FDCWD, ProcLinkOf(m_fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_temporary = name;
            } else if (errno != EEXIST) {
                return Because("cannot create a file beside", m_path);
            }
        }
        if (m_temporary.empty()) {
            return Because("cannot create a file beside", m_path, EEXIST);
        }
    }
    // Swapping the names keeps the old file, so a failure later on can put
    // it back.
    if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0) {
        m_temporaryHoldsOld = true;
        return {};
    }
    const int exchangeError = errno;
    m_replacedNothing = exchangeError == ENOENT;
    if (exchangeError != ENOENT && exchangeError != EINVAL) {
        return Because("cannot replace", m_path, exchangeError);
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        return Because("cannot replace", m_path);
    }
    m_temporary.clear();
    return {};
}

void PrivateFile::PutBack() {
    if (m_temporaryHoldsOld) {
        if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0) {
            m_temporaryHoldsOld = false;
        }
    } else if (m_replacedNothing && m_temporary.empty()) {
        ::unlink(m_path.c_str());
    }
}

std::string PrivateFile::Commit() {
    m_temporaryHoldsOld = false;
    RemoveTemporary();
    return SyncFolder();
}

std::string WritePrivateFiles(std::span<const PrivateFileContent> files, bool replace) {
    std::vector<std::unique_ptr<PrivateFile>> written;
    for (const auto& file : files) {
        if (auto failure = CreateParentFolders(file.path); !failure.empty()) {
            return failure;
        }
        written.push_back(std::make_unique<PrivateFile>(file.path));
        if (auto failure = written.back()->Write(file.content); !failure.empty()) {
            return failure;
        }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        auto failure = replace ? written[i]->Replace() : written[i]->NameNew();
        if (failure.empty()) {
            continue;
        }
        while (i-- > 0) {
            if (replace) {
                written[i]->PutBack();
            } else {
                ::unlink(written[i]->path().c_str());
            }
        }
        return failure;
    }
    std::string firstFailure;
    for (auto& file : written) {
        auto failure = replace ? file->Commit() : std::string();
        if (firstFailure.empty()) {
            firstFailure = std::move(failure);
        }
    }
    return firstFailure;
}

}  // namespace veskary::cli
