#pragma once

#include "crypto/file_fault.h"

#include <string>
#include <sys/types.h>

namespace veskary::crypto {

// The sentence a user reads for the fault: it names the file and, where
// one helps, the command that fixes it.
std::string FileFaultText(const FileFault& fault);

// What a file that is not a regular file is, for a sentence that refuses
// it: "a directory", "a symbolic link", "a FIFO", "a device", "a socket".
std::string FileKindOf(mode_t mode);

}  // namespace veskary::crypto
