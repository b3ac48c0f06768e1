#include "crypto/trusted_path.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace veskary::crypto {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

std::vector<std::string> NamesOf(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto name = path.substr(0, slash);
        if (!name.empty()) {
            names.emplace_back(name);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return names;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder) {
    const auto slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

// Whether whoever can change folder could swap entry, the next step of the
// path, for one of their own.
std::string FolderReason(const std::string& path, const std::string& folder, const struct stat& folderStatus,
                         const std::string& entry, const struct stat& entryStatus, uid_t reader,
                         std::string_view swappedIn) {
    const std::string swapIn = ", who could swap in " + std::string(swappedIn);
    if (!IsTrusted(folderStatus.st_uid, reader)) {
        return path + ": the folder " + folder + " belongs to another user (uid " +
               std::to_string(folderStatus.st_uid) + ")" + swapIn + "; keep it in folders of your own";
    }
    if ((folderStatus.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        return {};
    }
    if ((folderStatus.st_mode & S_ISVTX) == 0) {
        return path + ": the folder " + folder + " can be changed by other users" + swapIn +
               "; run: chmod go-w " + folder;
    }
    if (!IsTrusted(entryStatus.st_uid, reader)) {
        return path + ": " + entry + " belongs to another user (uid " + std::to_string(entryStatus.st_uid) +
               ") in the shared folder " + folder + swapIn + "; use one of your own";
    }
    return {};
}

std::string CannotCheck(const std::string& path, const std::string& what, int error) {
    return path + ": cannot check " + what + ": " + std::strerror(error);
}

}  // namespace

bool IsTrusted(uid_t owner, uid_t reader) { return owner == reader || owner == 0; }

bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string UntrustedPathReason(const std::string& path, const struct stat& opened, uid_t reader,
                                std::string_view swappedIn) {
    std::deque<std::string> pending;
    if (path.empty() || path.front() != '/') {
        // getcwd gives the working folder without links, so its folders are
        // walked as they are.
        char workingFolder[PATH_MAX];
        if (::getcwd(workingFolder, sizeof workingFolder) == nullptr || workingFolder[0] != '/') {
            return CannotCheck(path, "the working folder", errno);
        }
        const auto workingNames = NamesOf(workingFolder);
        pending.insert(pending.end(), workingNames.begin(), workingNames.end());
    }
    const auto pathNames = NamesOf(path);
    pending.insert(pending.end(), pathNames.begin(), pathNames.end());

    std::string folder;
    struct stat folderStatus {};
    // Moves the walk into another folder, whose status the entries in it
    // are checked against.
    const auto enter = [&](std::string to) {
        folder = std::move(to);
        return ::lstat(folder.c_str(), &folderStatus) == 0 ? std::string() : CannotCheck(path, folder, errno);
    };
    if (auto failure = enter("/"); !failure.empty()) {
        return failure;
    }
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            if (auto failure = enter(ParentOf(folder)); !failure.empty()) {
                return failure;
            }
            continue;
        }
        const std::string entry = Join(folder, name);
        struct stat entryStatus {};
        if (::lstat(entry.c_str(), &entryStatus) != 0) {
            return CannotCheck(path, entry, errno);
        }
        if (auto reason = FolderReason(path, folder, folderStatus, entry, entryStatus, reader, swappedIn);
            !reason.empty()) {
            return reason;
        }
        if (S_ISLNK(entryStatus.st_mode)) {
            if (++links > kMaxLinks) {
                return CannotCheck(path, entry, ELOOP);
            }
            char target[PATH_MAX];
            const ssize_t length = ::readlink(entry.c_str(), target, sizeof target);
            if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
                return CannotCheck(path, entry, length < 0 ? errno : ENAMETOOLONG);
            }
            const std::string_view text(target, static_cast<std::size_t>(length));
            auto names = NamesOf(text);
            pending.insert(pending.begin(), names.begin(), names.end());
            if (!text.empty() && text.front() == '/') {
                if (auto failure = enter("/"); !failure.empty()) {
                    return failure;
                }
            }
            continue;
        }
        if (pending.empty()) {
            folderStatus = entryStatus;
            break;
        }
        if (!S_ISDIR(entryStatus.st_mode)) {
            return CannotCheck(path, entry, ENOTDIR);
        }
        folder = entry;
        folderStatus = entryStatus;
    }
    // What the walk ended at is the file that was opened, or the name was
    // given to another file in between.
    if (!IsSameFile(folderStatus, opened)) {
        return path + " was replaced while it was being read";
    }
    return {};
}

}  // namespace veskary::crypto
