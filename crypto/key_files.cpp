#include "crypto/key_files.h"

#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "crypto/wiped_buffer.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace veskary::crypto {
namespace {

// One read takes at most 67 characters, line break included.
constexpr int kLineBufferSize = 68;
// A decrypted line holds the IV text, then the key text, 16 characters each.
constexpr std::size_t kHalfLength = 16;
constexpr std::size_t kLineTextLength = 2 * kHalfLength;
// Room for a whole key material file of 102 lines in one read.
constexpr std::size_t kReadBufferSize = 8192;

// A key file read through a buffer of its own that is wiped once the file
// is closed: stdio's own buffer would go back to the heap still holding key
// material.
class KeyFile {
public:
    explicit KeyFile(const char* path) : m_file(std::fopen(path, "rb")) {
        if (m_file != nullptr && std::setvbuf(m_file, m_buffer, _IOFBF, sizeof m_buffer) != 0) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }
    ~KeyFile() {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
        OPENSSL_cleanse(m_buffer, sizeof m_buffer);
    }
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    bool ReadBytes(unsigned char* bytes, std::size_t count) {
        return std::fread(bytes, 1, count, m_file) == count;
    }

    enum class Read { Line, End, Failed };

    // Reads the next line as fgets does. At the end of the file the line is
    // left as it was, so a short file yields its last line.
    Read ReadLine(char (&line)[kLineBufferSize]) {
        if (std::fgets(line, sizeof line, m_file) != nullptr) {
            return Read::Line;
        }
        return std::ferror(m_file) == 0 ? Read::End : Read::Failed;
    }

private:
    std::FILE* m_file;
    char m_buffer[kReadBufferSize];
};

// Decrypts one key material line into the 32 characters of IV and key text.
// A line ending in CR LF decodes exactly like one ending in LF, as a file
// written on Windows must. Returns the cipher's result; text holds the key
// line only when it is OK and IsKeyLineText holds.
int DecryptKeyLine(DefaultKey& defaults, const char* line, const char* keyHex, const char* ivHex,
                   char (&text)[kLineBufferSize]) {
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
        --length;
    }
    std::memset(text, 0, sizeof text);
    const int result = DecryptText(defaults, text, line, static_cast<int>(length), keyHex, ivHex);
    if (result == VESKARY_CRYPTO_NO_MEMORY) {
        throw std::bad_alloc();
    }
    return result;
}

// Only a line that decrypted to hex text is taken: anything else means a
// wrong deployment key or a damaged file, and encrypting under garbage would
// go unnoticed.
bool IsKeyLineText(const char (&text)[kLineBufferSize]) { return IsHexText(text, kLineTextLength); }

void SplitKeyLine(const char (&text)[kLineBufferSize], char* ivHexOut, char* keyHexOut) {
    std::memcpy(ivHexOut, text, kHalfLength);
    ivHexOut[kHalfLength] = '\0';
    std::memcpy(keyHexOut, text + kHalfLength, kHalfLength);
    keyHexOut[kHalfLength] = '\0';
}

// The signed little-endian 32-bit value at the start of the index file, or
// nothing when the file is missing or shorter than 4 bytes.
std::optional<std::int32_t> ReadKeyIndex(const char* indexPath) {
    KeyFile file(indexPath);
    unsigned char bytes[4];
    if (!file.IsOpen() || !file.ReadBytes(bytes, sizeof bytes)) {
        return std::nullopt;
    }
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

KeyFilesReport KeyStays(KeyFilesReport report, std::string reason) {
    report.outcome = KeyFilesReport::Outcome::KeyStays;
    report.reason = std::move(reason);
    return report;
}

KeyFilesReport CannotRead(KeyFilesReport report, const std::string& path, int error) {
    return KeyStays(std::move(report), "cannot read " + path + ": " + std::strerror(error));
}

// Counts the lines of the key material file as fgets-sized reads go by: a
// line longer than one read spans several.
class LineCounter {
public:
    void Read(const char (&line)[kLineBufferSize]) {
        m_current = m_next;
        const std::size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n') {
            ++m_next;
        }
    }
    int current() const { return m_current; }

private:
    int m_current = 0;
    int m_next = 1;
};

}  // namespace

KeyFilesReport::~KeyFilesReport() {
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
}

KeyFilesReport ReadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths) {
    KeyFilesReport report;
    const std::string materialPath = paths.material;
    KeyFile file(paths.material);
    if (!file.IsOpen()) {
        if (const int error = errno; error != ENOENT) {
            return CannotRead(std::move(report), materialPath, error);
        }
        return report;
    }
    if (const auto index = ReadKeyIndex(paths.index); index && *index >= 0 && *index <= kMaxKeyIndex) {
        report.keyIndex = *index;
        report.indexFromFile = true;
    }

    char line[kLineBufferSize] = {};
    char text[kLineBufferSize];
    char wrapIv[kKeyTextSize];
    char wrapKey[kKeyTextSize];
    WipeOnExit wipeLine(line);
    WipeOnExit wipeText(text);
    WipeOnExit wipeWrapIv(wrapIv);
    WipeOnExit wipeWrapKey(wrapKey);
    LineCounter lines;

    switch (file.ReadLine(line)) {
    case KeyFile::Read::Failed:
        return CannotRead(std::move(report), materialPath, errno);
    case KeyFile::Read::End:
        return KeyStays(std::move(report), materialPath + " is empty");
    case KeyFile::Read::Line:
        lines.Read(line);
        break;
    }
    const int unwrapped = DecryptKeyLine(defaults, line, nullptr, nullptr, text);
    if (unwrapped == VESKARY_CRYPTO_NO_KEY) {
        return KeyStays(std::move(report), materialPath + ": no deployment key to unwrap it with");
    }
    if (unwrapped != VESKARY_CRYPTO_OK || !IsKeyLineText(text)) {
        return KeyStays(std::move(report), materialPath + ": line 1 does not unwrap under the deployment key");
    }
    SplitKeyLine(text, wrapIv, wrapKey);
    for (int read = 0; read <= report.keyIndex; ++read) {
        switch (file.ReadLine(line)) {
        case KeyFile::Read::Failed:
            return CannotRead(std::move(report), materialPath, errno);
        case KeyFile::Read::End:
            break;
        case KeyFile::Read::Line:
            lines.Read(line);
            break;
        }
    }
    report.materialLine = lines.current();
    if (DecryptKeyLine(defaults, line, wrapKey, wrapIv, text) != VESKARY_CRYPTO_OK || !IsKeyLineText(text)) {
        return KeyStays(std::move(report), materialPath + ": line " + std::to_string(report.materialLine) +
                                               " does not decrypt to an IV and key of 16 hex digits each");
    }
    HexToBytes(text, report.iv.data(), kDesBlockSize);
    HexToBytes(text + kHalfLength, report.key.data(), kDesKeySize);
    report.outcome = KeyFilesReport::Outcome::Loaded;
    return report;
}

KeyFilesReport LoadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths) {
    auto report = ReadKeyFiles(defaults, paths);
    if (report.outcome == KeyFilesReport::Outcome::Loaded) {
        defaults.Replace(report.key.data(), report.iv.data());
    }
    return report;
}

}  // namespace veskary::crypto

extern "C" int InitializeCryptoInterface(void) noexcept {
    // The key files are read at most once per process, whatever the outcome;
    // a fault on the way keeps the key there was.
    static std::once_flag loaded;
    try {
        std::call_once(loaded, [] { veskary::crypto::LoadKeyFiles(veskary::crypto::ProcessDefaultKey(), {}); });
    } catch (...) {
    }
    return VESKARY_CRYPTO_OK;
}
