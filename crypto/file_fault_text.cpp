#include "crypto/file_fault_text.h"

#include <cstring>
#include <sys/stat.h>

namespace veskary::crypto {
namespace {

std::string SwapIn(const FileFault& fault) { return ", who could swap in " + std::string(fault.role.swappedIn); }

std::string NotOne(const FileFault& fault) { return ", not a " + std::string(fault.role.name); }

std::string Uid(uid_t owner) { return "(uid " + std::to_string(owner) + ")"; }

}  // namespace

std::string FileKindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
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

std::string FileFaultText(const FileFault& fault) {
    const std::string& path = fault.path;
    switch (fault.kind) {
    case FileFaultKind::CannotOpen:
        return path + ": cannot open: " + std::strerror(fault.error);
    case FileFaultKind::CannotRead:
        return path + ": cannot read: " + std::strerror(fault.error);
    case FileFaultKind::NotARegularFile:
        return path + " is " + FileKindOf(fault.mode) + NotOne(fault);
    case FileFaultKind::KernelFile:
        return path + " is a file of the kernel's " + std::string(fault.fileSystem) + " file system" + NotOne(fault);
    case FileFaultKind::BelongsToAnotherUser:
        return path + " belongs to another user " + Uid(fault.owner) + SwapIn(fault) + "; use a file of your own";
    case FileFaultKind::OthersCanChange:
        return path + " can be changed by other users" + SwapIn(fault) + "; run: chmod 600 " + path;
    case FileFaultKind::TooLarge:
        return path + " is larger than " + std::to_string(fault.limit / 1024) + " KiB" + NotOne(fault);
    case FileFaultKind::OthersCanRead:
        return path + " can be read by other users; run: chmod 600 " + path;
    case FileFaultKind::CannotCheck:
        return path + ": cannot check " + (fault.entry.empty() ? std::string("the working folder") : fault.entry) +
               ": " + std::strerror(fault.error);
    case FileFaultKind::FolderOfAnotherUser:
        return path + ": the folder " + fault.folder + " belongs to another user " + Uid(fault.owner) + SwapIn(fault) +
               "; keep it in folders of your own";
    case FileFaultKind::FolderOthersCanChange:
        return path + ": the folder " + fault.folder + " can be changed by other users" + SwapIn(fault) +
               "; run: chmod go-w " + fault.folder;
    case FileFaultKind::EntryOfAnotherUserInSharedFolder:
        return path + ": " + fault.entry + " belongs to another user " + Uid(fault.owner) + " in the shared folder " +
               fault.folder + SwapIn(fault) + "; use one of your own";
    case FileFaultKind::ReplacedWhileRead:
        return path + " was replaced while it was being read";
    }
    return path;
}

}  // namespace veskary::crypto
