#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace veskary::cli {

void KeepStandardStreamsTaken() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Opened read-only: input reads as empty, and every write fails.
            // open() takes the lowest free number, which is fd.
            ::open("/dev/null", O_RDONLY);
        }
    }
}

bool FinishStandardOutput(const std::string& prefix) {
    errno = 0;
    const bool flushed = static_cast<bool>(std::cout.flush());
    const int flushError = errno;
    if (flushed && ::close(STDOUT_FILENO) == 0) {
        return true;
    }
    const int error = flushed ? errno : flushError;
    std::cerr << prefix << "cannot write standard output";
    if (error != 0) {
        std::cerr << ": " << std::strerror(error);
    }
    std::cerr << '\n' << std::flush;
    return false;
}

}  // namespace veskary::cli
