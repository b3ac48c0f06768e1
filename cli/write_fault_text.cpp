/*
 * Puts write faults into words for the user. WriteFaultText turns one fault into a clause, reading
 * just the fields that its kind fills in: the error, the file type bits or the owner.
 * WriteFailureText starts from that clause and appends, after semicolons, what undoing the write
 * came to. The texts carry no prefix and no line break at the end.
 */
#include "cli/write_fault_text.h"

#include "cli/standard_streams.h"
#include "cli/write_lock.h"
#include "crypto/deployment_settings.h"
#include "crypto/file_fault_text.h"

#include <cstring>

namespace veskary::cli {
namespace {

namespace fs = std::filesystem;

// Uses the errno stored in the fault, since the global one may have changed by the time the text
// is made.
std::string Because(const char* what, const WriteFault& fault) {
    return std::string(what) + " " + fault.path.string() + ": " + std::strerror(fault.error);
}

// Gives, for example, "x is a file that is not empty, not a lock file; it is left as it is".
std::string LeftAsItIs(const WriteFault& fault, const std::string& what, const char* notOne) {
    return fault.path.string() + " is " + what + ", not " + notOne + "; it is left as it is";
}

std::string Uid(uid_t owner) { return "(uid " + std::to_string(owner) + ")"; }

// "a", "a and b", "a, b and c".
std::string NamesOf(const std::vector<fs::path>& paths) {
    std::string names;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The last name is tested before the comma is chosen: of three names, the second gets ", "
        // and the third " and ", while of two the second gets " and " at once.
        names += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i].string();
    }
    return names;
}

// "the old a is put back; b is not written".
std::string WhatIsLeft(const WriteFailure& failure) {
    std::string left;
    if (!failure.putBack.empty()) {
        left = "the old " + NamesOf(failure.putBack) + (failure.putBack.size() == 1 ? " is" : " are") + " put back";
    }
    if (!failure.notWritten.empty()) {
        // The semicolon is needed only when old files were named before; with none put back, the
        // text starts with the new names.
        left += (left.empty() ? "" : "; ") + NamesOf(failure.notWritten) +
                (failure.notWritten.size() == 1 ? " is" : " are") + " not written";
    }
    return left;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new kind lacks its text.
std::string WriteFaultText(const WriteFault& fault) {
    const std::string path = fault.path.string();
    switch (fault.kind) {
    case WriteFaultKind::CannotCreateFolder:
        return Because("cannot create folder", fault);
    case WriteFaultKind::CannotCreate:
        return Because("cannot create", fault);
    case WriteFaultKind::CannotCreateFileBeside:
        return Because("cannot create a file beside", fault);
    case WriteFaultKind::CannotWrite:
        return Because("cannot write", fault);
    case WriteFaultKind::CannotWriteCopyOf:
        return Because("cannot write a copy of", fault);
    case WriteFaultKind::CannotWriteFolder:
        return Because("cannot write folder", fault);
    case WriteFaultKind::CannotRead:
        return Because("cannot read", fault);
    case WriteFaultKind::CannotRemove:
        return Because("cannot remove", fault);
    case WriteFaultKind::CannotReplace:
        return Because("cannot replace", fault);
    case WriteFaultKind::CannotCreateLockFile:
        return Because("cannot create lock file", fault);
    case WriteFaultKind::CannotReadLockFile:
        return Because("cannot read lock file", fault);
    case WriteFaultKind::CannotLock:
        return Because("cannot lock", fault);
    case WriteFaultKind::StandardOutputLost:
        // The number becomes the error of an OutputLoss; 0 leaves out the reason, where strerror
        // would have added a meaningless one.
        return OutputLossText({fault.error});
    case WriteFaultKind::AlreadyExists:
        return path + " already exists; use --force to replace it";
    case WriteFaultKind::NotAFileToReplace:
        return LeftAsItIs(fault, crypto::FileKindOf(fault.mode), "a file to replace");
    case WriteFaultKind::NotALockFile:
        return LeftAsItIs(fault, crypto::FileKindOf(fault.mode), "a lock file");
    case WriteFaultKind::LockFileOfAnotherUser:
        return LeftAsItIs(fault, "a file of another user " + Uid(fault.owner), "a lock file");
    case WriteFaultKind::LockFileNotEmpty:
        return LeftAsItIs(fault, "a file that is not empty", "a lock file");
    case WriteFaultKind::LockHeld:
        return path + " is held by another run that writes these files; after " +
               std::to_string(WriteLock::kPatience.count()) + " seconds of waiting nothing was written";
    case WriteFaultKind::NotASettingsFileToKeep:
        return path + " is not a settings file of at most " + std::to_string(crypto::kMaxSettingsFileSize / 1024) +
               " KiB to keep; it is left as it is";
    case WriteFaultKind::NotAnOlderCopy:
        // This refusal and the next end with what the user has to do, so they do not go through
        // LeftAsItIs.
        return path + " is " + crypto::FileKindOf(fault.mode) + ", not an older copy to replace; move it away first";
    case WriteFaultKind::OlderCopyOfAnotherUser:
        return path + " belongs to another user " + Uid(fault.owner) +
               ", not an older copy of yours to replace; move it away first";
    }
    // Reached only by a value that is none of the enumerators.
    return path;
}

std::string WriteFailureText(const WriteFailure& failure) {
    std::string text = WriteFaultText(failure.fault);
    if (failure.namesChanged) {
        // A fault while putting back takes the place of the lists of files, so the text does not
        // claim a state that was not reached.
        text += failure.putBackFault
                    ? "; putting the old files back failed too: " + WriteFaultText(*failure.putBackFault)
                    : "; " + WhatIsLeft(failure);
    }
    if (failure.takeBackFault) {
        // Before anything was written, the copy is all there was to take back.
        text += (failure.nothingWritten ? "; " : "; taking back the copy of the replaced file failed: ") +
                WriteFaultText(*failure.takeBackFault);
    }
    // Comes last so that it closes the whole sentence, as in "cannot write a: ...; cannot remove
    // b: ...; nothing was written".
    if (failure.nothingWritten) {
        text += "; nothing was written";
    }
    return text;
}

}  // namespace veskary::cli
