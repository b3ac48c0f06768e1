/*
 * Splits the bytes of a file descriptor into lines of limited length. Fill loads a chunk, and Next
 * copies from it until a line break, refilling as needed; both wipe the old contents before reuse.
 * The chunk positions mark the bytes not yet consumed and carry over between calls, as do the end
 * and error state and the note that an overlong line still has to be skipped.
 */
#include "cli/line_reader.h"

#include "secure/wipe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veskary::cli {
namespace {

// True when a read would not wait: bytes, the end or an error are there.
bool InputIsReady(int fd) {
    pollfd input{fd, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&input, 1, 0)) < 0 && errno == EINTR) {
    }
    // With a zero timeout poll returns 0 only when nothing is there. An error gives -1 and counts
    // as ready, so the read that follows reports it.
    return ready != 0;
}

}  // namespace

LineReader::LineReader(int fd) : m_fd(fd), m_chunk(kChunkSize, '\0'), m_line(kMaxLineLength, '\0') {}

// Wiping the used length is enough, because what earlier lines left beyond it was wiped when they
// ended.
void LineReader::WipeLine() {
    secure::Wipe(m_line.data(), m_lineLength);
    m_lineLength = 0;
}

bool LineReader::Fill() {
    // The end is remembered, so a terminal is not read again after Ctrl+D.
    if (m_ended) {
        return false;
    }
    secure::Wipe(m_chunk.data(), m_chunkEnd);
    m_chunkStart = 0;
    m_chunkEnd = 0;
    // The callback runs only when the read is about to wait, not when input is already there.
    if (m_beforeWait && !InputIsReady(m_fd)) {
        m_beforeWait();
    }
    while (true) {
        const ssize_t count = ::read(m_fd, m_chunk.data(), kChunkSize);
        if (count > 0) {
            m_chunkEnd = static_cast<std::size_t>(count);
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero stands for an ordinary end of input, which is how Next tells End from Failed.
        m_error = count < 0 ? errno : 0;
        m_ended = true;
        return false;
    }
}

bool LineReader::SkipRestOfLine() {
    while (m_chunkStart < m_chunkEnd || Fill()) {
        const char* const start = m_chunk.data() + m_chunkStart;
        const void* const lineBreak = std::memchr(start, '\n', m_chunkEnd - m_chunkStart);
        if (lineBreak != nullptr) {
            m_chunkStart += static_cast<std::size_t>(static_cast<const char*>(lineBreak) - start) + 1;
            return true;
        }
        m_chunkStart = m_chunkEnd;
    }
    return false;
}

LineReader::Result LineReader::Next() {
    WipeLine();
    if (m_skipping) {
        m_skipping = false;
        if (!SkipRestOfLine()) {
            return m_error != 0 ? Result::Failed : Result::End;
        }
    }
    bool sawAnything = false;
    while (true) {
        if (m_chunkStart == m_chunkEnd && !Fill()) {
            if (m_error != 0) {
                return Result::Failed;
            }
            // A last line without a line break still counts.
            return sawAnything ? Result::Line : Result::End;
        }
        // Set even for an empty line. The input "a\n" gives one Line and then End, not an extra
        // empty line.
        sawAnything = true;
        const char* const start = m_chunk.data() + m_chunkStart;
        const std::size_t available = m_chunkEnd - m_chunkStart;
        const void* const lineBreak = std::memchr(start, '\n', available);
        const std::size_t taken =
            lineBreak == nullptr ? available : static_cast<std::size_t>(static_cast<const char*>(lineBreak) - start);
        if (m_lineLength + taken > kMaxLineLength) {
            // Nothing more of this line is kept; the next call passes over
            // the rest of it.
            WipeLine();
            // The chunk position stays where it is, so the skip also finds a line break that lies
            // in this same chunk.
            m_skipping = true;
            return Result::TooLong;
        }
        std::memcpy(m_line.data() + m_lineLength, start, taken);
        m_lineLength += taken;
        if (lineBreak != nullptr) {
            m_chunkStart += taken + 1;
            return Result::Line;
        }
        m_chunkStart = m_chunkEnd;
    }
}

}  // namespace veskary::cli
