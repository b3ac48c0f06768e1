#pragma once

#include "secure/secure_string.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

namespace veskary::cli {

// The longest line read from standard input or a file of card texts; no
// entry or card text comes anywhere near it.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// Reads lines from a file descriptor through buffers of fixed size, so a
// huge line costs no memory. The buffers may hold card data: each line and
// each chunk is wiped once it is done with, and the rest when it goes.
class LineReader {
public:
    enum class Result {
        Line,     // line() holds the next line, without its line break
        TooLong,  // the line passed kMaxLineLength; the next call skips the rest
        End,
        Failed,  // error() holds the errno
    };

    explicit LineReader(int fd);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Runs beforeWait whenever the next read would wait for more input,
    // with nothing more ready yet: the moment to hand over what is done.
    // Never for a regular file, which has its bytes ready.
    void SetBeforeWait(std::function<void()> beforeWait) { m_beforeWait = std::move(beforeWait); }

    Result Next();
    std::string_view line() const { return {m_line.data(), m_lineLength}; }
    int error() const { return m_error; }

private:
    static constexpr std::size_t kChunkSize = 4096;

    // Refills the chunk; false at the end of input or on an error.
    bool Fill();
    void WipeLine();
    // False when the input ends first.
    bool SkipRestOfLine();

    int m_fd;
    std::function<void()> m_beforeWait;
    secure::SecureString m_chunk;
    std::size_t m_chunkStart = 0;
    std::size_t m_chunkEnd = 0;
    secure::SecureString m_line;
    std::size_t m_lineLength = 0;
    bool m_ended = false;
    bool m_skipping = false;
    int m_error = 0;
};

}  // namespace veskary::cli
