/*
 * Walks a path from the root, name by name, and reports the first place where another user could
 * swap what it leads to. UntrustedPathFault keeps a queue of names still to go, and the folder
 * reached with its status; an entry is checked against that folder before the walk goes on through
 * it. Links are resolved here rather than by the kernel: the names of the target go to the front
 * of the queue, so the folders behind a link are checked as well. At the end the walk must have
 * reached the file that the caller already opened.
 */
#include "crypto/trusted_path.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace veskary::crypto {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

// Empty names are dropped, so "/etc//app/" gives "etc" and "app". The leading slash is lost with
// them, and callers that need to know whether the path was absolute look at the text itself.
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

// The root is the only folder whose name ends in a slash: "/" and "etc" give "/etc", not "//etc".
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// "/etc/app" gives "/etc", "/etc" gives "/", and "/" stays "/", as ".." does at the root.
std::string ParentOf(const std::string& folder) {
    const auto slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

// Whether whoever can change folder could swap entry, the next step of the
// path, for one of their own.
std::optional<FileFault> FolderFault(const FileFault& base, const std::string& folder,
                                     const struct stat& folderStatus, const std::string& entry,
                                     const struct stat& entryStatus, uid_t reader) {
    auto fault = base;
    fault.folder = folder;
    // An owner can change the folder's mode at will, so the permission bits cannot make up for an
    // untrusted owner.
    if (!IsTrusted(folderStatus.st_uid, reader)) {
        fault.kind = FileFaultKind::FolderOfAnotherUser;
        fault.owner = folderStatus.st_uid;
        return fault;
    }
    if ((folderStatus.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        return std::nullopt;
    }
    // With the sticky bit, as on a /tmp of mode 1777, an entry can be renamed or removed only by
    // its owner, the folder's owner or root. The folder's owner is trusted by now, so what remains
    // to check is the owner of the entry.
    if ((folderStatus.st_mode & S_ISVTX) == 0) {
        fault.kind = FileFaultKind::FolderOthersCanChange;
        return fault;
    }
    if (!IsTrusted(entryStatus.st_uid, reader)) {
        fault.kind = FileFaultKind::EntryOfAnotherUserInSharedFolder;
        fault.entry = entry;
        fault.owner = entryStatus.st_uid;
        return fault;
    }
    return std::nullopt;
}

// entry empty: the working folder.
FileFault CannotCheck(const FileFault& base, const std::string& entry, int error) {
    auto fault = base;
    fault.kind = FileFaultKind::CannotCheck;
    fault.entry = entry;
    fault.error = error;
    return fault;
}

}  // namespace

// Root could change the reader's files in any case, so trusting its files gives nothing away.
bool IsTrusted(uid_t owner, uid_t reader) { return owner == reader || owner == 0; }

// Inode numbers repeat from one file system to another, so the device has to match too.
bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::optional<FileFault> UntrustedPathFault(const std::string& path, const struct stat& opened, uid_t reader,
                                            const FileRole& role) {
    FileFault base;
    base.path = path;
    base.role = role;
    std::deque<std::string> pending;
    if (path.empty() || path.front() != '/') {
        // getcwd gives the working folder without links, so its folders are
        // walked as they are.
        char workingFolder[PATH_MAX];
        if (::getcwd(workingFolder, sizeof workingFolder) == nullptr || workingFolder[0] != '/') {
            return CannotCheck(base, {}, errno);
        }
        const auto workingNames = NamesOf(workingFolder);
        pending.insert(pending.end(), workingNames.begin(), workingNames.end());
    }
    // For "conf/app" in the working folder "/srv/x" the queue is now srv, x, conf, app.
    const auto pathNames = NamesOf(path);
    pending.insert(pending.end(), pathNames.begin(), pathNames.end());

    // Through the walk folder is an absolute path without links, and folderStatus is its status;
    // the two change together until the last name.
    std::string folder;
    struct stat folderStatus {};
    // Moves the walk into another folder, whose status the entries in it
    // are checked against.
    const auto enter = [&](std::string to) {
        folder = std::move(to);
        return ::lstat(folder.c_str(), &folderStatus) == 0 ? std::nullopt
                                                           : std::optional(CannotCheck(base, folder, errno));
    };
    if (auto failure = enter("/")) {
        return failure;
    }
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".") {
            continue;
        }
        // Cutting the last name off is right only because folder holds no links: after a link to
        // "/b/c", ".." leads to "/b", not to the folder the link is in.
        if (name == "..") {
            if (auto failure = enter(ParentOf(folder))) {
                return failure;
            }
            continue;
        }
        const std::string entry = Join(folder, name);
        struct stat entryStatus {};
        // lstat, so that a link shows up as itself, with its own owner, and not as its target.
        if (::lstat(entry.c_str(), &entryStatus) != 0) {
            return CannotCheck(base, entry, errno);
        }
        // Comes before the link is followed: whoever can replace a link decides where the path
        // leads.
        if (auto fault = FolderFault(base, folder, folderStatus, entry, entryStatus, reader)) {
            return fault;
        }
        if (S_ISLNK(entryStatus.st_mode)) {
            // Counted over the whole walk, so links that point at each other end here too: the
            // 41st is refused.
            if (++links > kMaxLinks) {
                return CannotCheck(base, entry, ELOOP);
            }
            char target[PATH_MAX];
            const ssize_t length = ::readlink(entry.c_str(), target, sizeof target);
            // readlink cuts a long target without an error and adds no terminator, so a full
            // buffer is taken as one that did not fit.
            if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
                return CannotCheck(base, entry, length < 0 ? errno : ENAMETOOLONG);
            }
            const std::string_view text(target, static_cast<std::size_t>(length));
            auto names = NamesOf(text);
            // A link to "b/c" with "d" still to go leaves b, c, d. A relative target starts in the
            // folder that holds the link, so folder stays as it is.
            pending.insert(pending.begin(), names.begin(), names.end());
            if (!text.empty() && text.front() == '/') {
                if (auto failure = enter("/")) {
                    return failure;
                }
            }
            continue;
        }
        // The last name: its status goes into folderStatus for the comparison below, whatever type
        // it has.
        if (pending.empty()) {
            folderStatus = entryStatus;
            break;
        }
        if (!S_ISDIR(entryStatus.st_mode)) {
            return CannotCheck(base, entry, ENOTDIR);
        }
        folder = entry;
        folderStatus = entryStatus;
    }
    // What the walk ended at is the file that was opened, or the name was
    // given to another file in between.
    if (!IsSameFile(folderStatus, opened)) {
        base.kind = FileFaultKind::ReplacedWhileRead;
        return base;
    }
    return std::nullopt;
}

}  // namespace veskary::crypto
