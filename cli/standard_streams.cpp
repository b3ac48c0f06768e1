#include "cli/standard_streams.h"

#include "secure/wipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace veskary::cli {
namespace {

// Standard output through a buffer of the program's own, wiped as soon as
// its bytes are written: the library's own buffer would keep the last
// decoded cards until the process ends. Writes stop at the first failure,
// whose errno stays for the caller to report.
class WipedOutputBuffer : public std::streambuf {
public:
    WipedOutputBuffer() { setp(m_bytes, m_bytes + sizeof m_bytes); }
    WipedOutputBuffer(const WipedOutputBuffer&) = delete;
    WipedOutputBuffer& operator=(const WipedOutputBuffer&) = delete;

protected:
    int_type overflow(int_type character) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(character);
            pbump(1);
        }
        return traits_type::not_eof(character);
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const char* next = pbase();
        std::size_t left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, next, left);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                break;
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
        secure::Wipe(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(m_bytes, m_bytes + sizeof m_bytes);
        return left == 0;
    }

    char m_bytes[64 * 1024];
};

}  // namespace

void WipeStandardOutputAsItGoes() {
    // Never destroyed: the streams flush standard output once more as the
    // process ends, after every other static object is gone. It holds
    // nothing by then.
    static auto* const buffer = new WipedOutputBuffer;
    std::cout.rdbuf(buffer);
}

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
