#pragma once

#include "crypto/file_fault.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace veskary::crypto {

// Why another user than reader or root could have put the file that was
// opened (as opened) at path, or could put another there, or nothing when
// nobody could. The path is followed as the system follows it, links and
// the working folder included: every folder on the way must belong to
// reader or root and be writable by nobody else, except a sticky folder
// (such as /tmp), where others can replace only their own entries, so the
// entry on the path inside it must belong to reader or root. The file's own
// owner and mode are the caller's to check. The fault carries role, which
// says what such a user could swap in.
std::optional<FileFault> UntrustedPathFault(const std::string& path, const struct stat& opened, uid_t reader,
                                            const FileRole& role = kSettingsFileRole);

// Whether a file or folder of owner is one reader may trust: its own or
// root's.
bool IsTrusted(uid_t owner, uid_t reader);

// Whether two statuses are of one file (device and inode).
bool IsSameFile(const struct stat& a, const struct stat& b);

}  // namespace veskary::crypto
