#include "crypto/key_files.h"

#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "crypto/wiped_buffer.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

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

    // Reads the next line as fgets does. At the end of the file the line is
    // left as it was, so a short file yields its last line; false only when
    // reading failed and the line cannot be trusted.
    bool ReadLine(char (&line)[kLineBufferSize]) {
        return std::fgets(line, sizeof line, m_file) != nullptr || std::ferror(m_file) == 0;
    }

private:
    std::FILE* m_file;
    char m_buffer[kReadBufferSize];
};

// Decrypts one key material line into the 32 characters of IV and key text.
// A line ending in CR LF decodes exactly like one ending in LF, as a file
// written on Windows must.
bool DecryptKeyLine(DefaultKey& defaults, const char* line, const char* keyHex, const char* ivHex,
                    char (&text)[kLineBufferSize]) {
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
        --length;
    }
    std::memset(text, 0, sizeof text);
    return DecryptText(defaults, text, line, static_cast<int>(length), keyHex, ivHex) == VESKARY_CRYPTO_OK &&
           IsHexText(text, kLineTextLength);
}

void SplitKeyLine(const char (&text)[kLineBufferSize], char* ivHexOut, char* keyHexOut) {
    std::memcpy(ivHexOut, text, kHalfLength);
    ivHexOut[kHalfLength] = '\0';
    std::memcpy(keyHexOut, text + kHalfLength, kHalfLength);
    keyHexOut[kHalfLength] = '\0';
}

}  // namespace

int ReadKeyIndex(const char* indexPath) {
    KeyFile file(indexPath);
    unsigned char bytes[4];
    if (!file.IsOpen() || !file.ReadBytes(bytes, sizeof bytes)) {
        return -1;
    }
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

int ReadKeyLine(DefaultKey& defaults, const char* materialPath, char* ivHexOut, char* keyHexOut, int keyIndex) {
    KeyFile file(materialPath);
    if (!file.IsOpen()) {
        return kKeyFileMissing;
    }
    char line[kLineBufferSize] = {};
    char text[kLineBufferSize];
    char wrapIv[kKeyTextSize];
    char wrapKey[kKeyTextSize];
    WipeOnExit wipeLine(line);
    WipeOnExit wipeText(text);
    WipeOnExit wipeWrapIv(wrapIv);
    WipeOnExit wipeWrapKey(wrapKey);

    if (!file.ReadLine(line) || !DecryptKeyLine(defaults, line, nullptr, nullptr, text)) {
        return VESKARY_CRYPTO_OK;
    }
    SplitKeyLine(text, wrapIv, wrapKey);
    for (int read = 0; read <= keyIndex; ++read) {
        if (!file.ReadLine(line)) {
            return VESKARY_CRYPTO_OK;
        }
    }
    if (DecryptKeyLine(defaults, line, wrapKey, wrapIv, text)) {
        SplitKeyLine(text, ivHexOut, keyHexOut);
    }
    return VESKARY_CRYPTO_OK;
}

void LoadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths) {
    int keyIndex = ReadKeyIndex(paths.index);
    if (keyIndex < 0 || keyIndex > kMaxKeyIndex) {
        keyIndex = kFallbackKeyIndex;
    }
    char ivHex[kKeyTextSize] = {};
    char keyHex[kKeyTextSize] = {};
    WipeOnExit wipeIv(ivHex);
    WipeOnExit wipeKey(keyHex);
    if (ReadKeyLine(defaults, paths.material, ivHex, keyHex, keyIndex) != VESKARY_CRYPTO_OK) {
        return;
    }
    // Only a line that decrypted to hex text is taken: anything else means a
    // wrong deployment key or a damaged file, and encrypting under garbage
    // would go unnoticed.
    if (!IsHexText(keyHex, kHalfLength) || !IsHexText(ivHex, kHalfLength)) {
        return;
    }
    std::uint8_t key[kDesKeySize];
    std::uint8_t iv[kDesBlockSize];
    WipeOnExit wipeKeyBytes(key);
    WipeOnExit wipeIvBytes(iv);
    HexToBytes(keyHex, key, kDesKeySize);
    HexToBytes(ivHex, iv, kDesBlockSize);
    defaults.Replace(key, iv);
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
