#include "crypto/key_files.h"

#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "crypto/wiped_buffer.h"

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

class KeyFile {
public:
    explicit KeyFile(const char* path) : m_file(std::fopen(path, "rb")) {}
    ~KeyFile() {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    std::FILE* get() const { return m_file; }

private:
    std::FILE* m_file;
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
    if (file.get() == nullptr) {
        return -1;
    }
    unsigned char bytes[4];
    if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) {
        return -1;
    }
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

int ReadKeyLine(DefaultKey& defaults, const char* materialPath, char* ivHexOut, char* keyHexOut, int keyIndex) {
    KeyFile file(materialPath);
    if (file.get() == nullptr) {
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

    // A read that finds the end of the file leaves the buffer as it was, so
    // a short file yields its last line.
    std::fgets(line, sizeof line, file.get());
    if (!DecryptKeyLine(defaults, line, nullptr, nullptr, text)) {
        return VESKARY_CRYPTO_OK;
    }
    SplitKeyLine(text, wrapIv, wrapKey);
    for (int read = 0; read <= keyIndex; ++read) {
        std::fgets(line, sizeof line, file.get());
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
