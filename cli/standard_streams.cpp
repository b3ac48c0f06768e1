#include "cli/standard_streams.h"

#include "cli/write_all.h"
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
// whose errno the buffer keeps: by the time the loss is reported, other
// calls have long changed errno.
class WipedOutputBuffer : public std::streambuf {
public:
    WipedOutputBuffer() { setp(m_bytes, m_bytes + sizeof m_bytes); }
    WipedOutputBuffer(const WipedOutputBuffer&) = delete;
    WipedOutputBuffer& operator=(const WipedOutputBuffer&) = delete;

    // Why the last write that failed did, or 0.
    int error() const { return m_error; }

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
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        const bool written = WriteAll(STDOUT_FILENO, {pbase(), pending});
        if (!written) {
            m_error = errno;
        }
        secure::Wipe(pbase(), pending);
        setp(m_bytes, m_bytes + sizeof m_bytes);
        return written;
    }

    char m_bytes[64 * 1024];
    int m_error = 0;
};

// Opened read-only: input reads as empty, and every write fails.
void PutStandInAt(int fd) {
    const int standIn = ::open("/dev/null", O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
        ::dup2(standIn, fd);
        ::close(standIn);
    }
}

// Whether CloseStandardOutput closed it: its number then holds a stand-in.
bool g_outputClosed = false;

// Sends what waits for standard output on its way. Returns why it could
// not, or nothing.
std::optional<OutputLoss> FlushStandardOutput() {
    if (std::cout.flush()) {
        return std::nullopt;
    }
    const auto* buffer = dynamic_cast<const WipedOutputBuffer*>(std::cout.rdbuf());
    const int error = buffer != nullptr ? buffer->error() : 0;
    // Reported by the caller: what was lost is gone, and nothing waits.
    std::cout.clear();
    return OutputLoss{error};
}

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
            PutStandInAt(fd);
        }
    }
}

std::string OutputLossText(const OutputLoss& loss) {
    return std::string("cannot write standard output") +
           (loss.error != 0 ? std::string(": ") + std::strerror(loss.error) : "");
}

std::optional<OutputLoss> CloseStandardOutput() {
    auto problem = FlushStandardOutput();
    if (g_outputClosed) {
        return problem;
    }
    g_outputClosed = true;
    // The number is free once close returns, whatever it returns.
    const int closed = ::close(STDOUT_FILENO);
    const int error = errno;
    PutStandInAt(STDOUT_FILENO);
    if (!problem && closed != 0) {
        problem = OutputLoss{error};
    }
    return problem;
}

bool FinishStandardOutput(const std::string& prefix) {
    const auto problem = CloseStandardOutput();
    if (!problem) {
        return true;
    }
    std::cerr << prefix << OutputLossText(*problem) << '\n' << std::flush;
    return false;
}

}  // namespace veskary::cli
