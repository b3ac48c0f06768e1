#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veskary::crypto {

// The whole text of a small private file, held in memory that is wiped when
// it is released.
class WipedText {
public:
    WipedText() = default;
    explicit WipedText(std::size_t capacity) : m_bytes(capacity) {}
    ~WipedText();
    WipedText(WipedText&& other) noexcept;
    WipedText& operator=(WipedText&& other) noexcept;
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;

    char* data() { return m_bytes.data(); }
    std::size_t capacity() const { return m_bytes.size(); }
    void SetSize(std::size_t size) { m_size = size; }
    std::string_view view() const { return {m_bytes.data(), m_size}; }

private:
    std::vector<char> m_bytes;
    std::size_t m_size = 0;
};

// Either the file's text, or the reason (naming the file) why it was not
// read. warning is set when the file was read but others can read it too.
struct SettingsFileRead {
    bool ok = false;
    WipedText text;
    std::string reason;
    std::string warning;
};

// Reads a settings file that holds a secret. Only a regular file is read
// (a symlink to one is fine), at most maxSize bytes of it; a FIFO or device
// never blocks. A file that another user could change (writable by group
// or others, or owned by someone other than the reader or root) is refused.
SettingsFileRead ReadSettingsFile(const std::string& path, std::size_t maxSize);

}  // namespace veskary::crypto
