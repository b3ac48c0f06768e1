/*
 * Calls write in a loop until nothing of the content is left, so empty content succeeds without a
 * call.
 */
#include "cli/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace veskary::cli {

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        // After 3 of 10 bytes, the next call starts at the fourth.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace veskary::cli
