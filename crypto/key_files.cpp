#include "crypto/key_files.h"

#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/little_endian.h"
#include "crypto/process_key_state.h"
#include "crypto/settings_file.h"
#include "crypto/string_cipher.h"
#include "crypto/trusted_path.h"
#include "crypto/veskary_crypto.h"
#include "secure/wipe.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace veskary::crypto {
namespace {

// One read takes at most 67 characters, line break included.
constexpr int kLineBufferSize = 68;
// A key material file of 102 lines takes under 7 KiB; one that is ten times
// larger is not one.
constexpr std::size_t kMaxKeyFileSize = 64 * 1024;
// A pair being replaced while it is read is read again, this many times in
// all.
constexpr int kReadAttempts = 3;

// The lines of a key material file held in memory, read as fgets reads
// them through a buffer of kLineBufferSize bytes.
class KeyFileLines {
public:
    explicit KeyFileLines(std::string_view text) : m_rest(text) {}

    // Reads the next line, or returns false at the end of the text, leaving
    // line as it was, so a short file yields its last line.
    bool ReadLine(char (&line)[kLineBufferSize]) {
        if (m_rest.empty()) {
            return false;
        }
        const std::size_t lineEnd = m_rest.find('\n');
        const std::size_t count = std::min({m_rest.size(), lineEnd == std::string_view::npos ? m_rest.size() : lineEnd + 1,
                                            std::size_t{kLineBufferSize - 1}});
        std::memcpy(line, m_rest.data(), count);
        line[count] = '\0';
        m_rest.remove_prefix(count);
        return true;
    }

private:
    std::string_view m_rest;
};

// Decrypts one key material line into the 32 characters of IV and key text.
// A line ending in CR LF decodes exactly like one ending in LF, as a file
// written on Windows must. Returns the cipher's result; text holds the key
// line only when it is OK and IsKeyLineText holds.
int DecryptKeyLine(const DesCbcKey& key, const char* line, char (&text)[kLineBufferSize]) {
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
        --length;
    }
    std::memset(text, 0, sizeof text);
    return DecryptWithKey(key, text, line, static_cast<int>(length));
}

// Only a line that decrypted to hex text is taken: anything else means a
// wrong deployment key or a damaged file, and encrypting under garbage would
// go unnoticed.
bool IsKeyLineText(const char (&text)[kLineBufferSize]) { return IsHexText(text, kKeyLineLength); }

void SplitKeyLine(const char (&text)[kLineBufferSize], char* ivHexOut, char* keyHexOut) {
    std::memcpy(ivHexOut, text, kDesKeyHexLength);
    ivHexOut[kDesKeyHexLength] = '\0';
    std::memcpy(keyHexOut, text + kDesKeyHexLength, kDesKeyHexLength);
    keyHexOut[kDesKeyHexLength] = '\0';
}

// The signed little-endian 32-bit value at the start of the index file, or
// nothing when the file is shorter than 4 bytes.
std::optional<std::int32_t> KeyIndexOf(std::string_view text) {
    if (text.size() < 4) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(ReadLittleEndian32(reinterpret_cast<const unsigned char*>(text.data())));
}

KeyFilesReport KeyStays(KeyFilesReport report, KeyFilesFault fault) {
    report.outcome = KeyFilesReport::Outcome::KeyStays;
    report.fault = std::move(fault);
    return report;
}

KeyFilesFault MaterialFault(KeyFilesFaultKind kind, const std::string& materialPath, int line = 0) {
    return {.kind = kind, .materialPath = materialPath, .line = line};
}

KeyFilesFault FileFaultOf(const FileFault& file) { return {.file = file}; }

// A key file read through the same guard as the settings file: another
// user's key files would hand that user the key.
SettingsFileRead ReadKeyFile(const char* path) {
    auto read = ReadSettingsFile(path, kMaxKeyFileSize, kKeyFileRole);
    if (read.fault && read.fault->error == ENOMEM) {
        throw std::bad_alloc();
    }
    return read;
}

// Whether path still names the file read as read (or still names nothing):
// a pair is only replaced while the key material file has no name.
bool StillNames(const char* path, const SettingsFileRead& read) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return errno == ENOENT && read.fault;
    }
    return !read.fault && IsSameFile(status, read.status);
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
    secure::Wipe(key.data(), key.size());
    secure::Wipe(iv.data(), iv.size());
}

namespace {

KeyFilesReport ReadKeyLine(const DesCbcKey* deploymentKey, const std::string& materialPath, std::string_view material,
                           std::optional<std::int32_t> index) {
    KeyFilesReport report;
    if (index && *index >= 0 && *index <= kMaxKeyIndex) {
        report.keyIndex = *index;
        report.indexFromFile = true;
    }

    char line[kLineBufferSize] = {};
    char text[kLineBufferSize];
    char wrapIv[kKeyTextSize];
    char wrapKey[kKeyTextSize];
    DesCbcKey wrapping;
    secure::WipeOnExit wipeLine(line);
    secure::WipeOnExit wipeText(text);
    secure::WipeOnExit wipeWrapIv(wrapIv);
    secure::WipeOnExit wipeWrapKey(wrapKey);
    secure::WipeOnExit wipeWrapping(wrapping);
    KeyFileLines file(material);
    LineCounter lines;

    if (!file.ReadLine(line)) {
        return KeyStays(std::move(report), MaterialFault(KeyFilesFaultKind::Empty, materialPath));
    }
    lines.Read(line);
    if (deploymentKey == nullptr) {
        return KeyStays(std::move(report), MaterialFault(KeyFilesFaultKind::NoDeploymentKey, materialPath));
    }
    if (DecryptKeyLine(*deploymentKey, line, text) != VESKARY_CRYPTO_OK || !IsKeyLineText(text)) {
        return KeyStays(std::move(report), MaterialFault(KeyFilesFaultKind::WrapLineDoesNotUnwrap, materialPath, 1));
    }
    SplitKeyLine(text, wrapIv, wrapKey);
    {
        std::uint8_t keyBytes[kDesKeySize];
        std::uint8_t ivBytes[kDesBlockSize];
        secure::WipeOnExit wipeKeyBytes(keyBytes);
        secure::WipeOnExit wipeIvBytes(ivBytes);
        HexToBytes(wrapKey, keyBytes, kDesKeySize);
        HexToBytes(wrapIv, ivBytes, kDesBlockSize);
        BuildDesCbcKey(keyBytes, ivBytes, &wrapping);
    }
    for (int read = 0; read <= report.keyIndex; ++read) {
        if (file.ReadLine(line)) {
            lines.Read(line);
        }
    }
    report.materialLine = lines.current();
    if (DecryptKeyLine(wrapping, line, text) != VESKARY_CRYPTO_OK || !IsKeyLineText(text)) {
        return KeyStays(std::move(report),
                        MaterialFault(KeyFilesFaultKind::KeyLineDoesNotDecrypt, materialPath, report.materialLine));
    }
    HexToBytes(text, report.iv.data(), kDesBlockSize);
    HexToBytes(text + kDesKeyHexLength, report.key.data(), kDesKeySize);
    report.outcome = KeyFilesReport::Outcome::Loaded;
    return report;
}

}  // namespace

KeyFilesReport ReadKeyFiles(const DesCbcKey* deploymentKey, const KeyFilePaths& paths) {
    const std::string materialPath = paths.material;
    for (int attempt = 1;; ++attempt) {
        // The key material file first, then its index: a writer names the
        // index before the material and changes it only while the material
        // has no name (see keyfiles), so if both names still lead to what
        // was read, the two belong together. Both stay open until then: a
        // file that was removed meanwhile cannot lend its identity to a
        // new one.
        const auto material = ReadKeyFile(paths.material);
        if (material.fault) {
            if (IsMissingFile(*material.fault)) {
                return {};
            }
            return KeyStays({}, FileFaultOf(*material.fault));
        }
        const auto index = ReadKeyFile(paths.index);
        if (index.fault && !IsMissingFile(*index.fault)) {
            return KeyStays({}, FileFaultOf(*index.fault));
        }
        if (StillNames(paths.material, material) && StillNames(paths.index, index)) {
            return ReadKeyLine(deploymentKey, materialPath, material.text.view(),
                               index.fault ? std::nullopt : KeyIndexOf(index.text.view()));
        }
        if (attempt == kReadAttempts) {
            auto replaced = MaterialFault(KeyFilesFaultKind::ReplacedWhileRead, materialPath);
            replaced.indexPath = paths.index;
            return KeyStays({}, std::move(replaced));
        }
    }
}

KeyFilesReport ReadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths) {
    DesCbcKey deploymentKey;
    const secure::WipeOnExit wipeKey(deploymentKey);
    const int result = defaults.Copy(&deploymentKey);
    if (result == VESKARY_CRYPTO_NO_MEMORY) {
        throw std::bad_alloc();
    }
    return ReadKeyFiles(result == VESKARY_CRYPTO_OK ? &deploymentKey : nullptr, paths);
}

KeyFilesReport LoadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths) {
    auto report = ReadKeyFiles(defaults, paths);
    if (report.outcome == KeyFilesReport::Outcome::Loaded) {
        defaults.Replace(report.key.data(), report.iv.data());
    }
    return report;
}

KeyFilesOnce::KeyFilesOnce(DefaultKey& defaults, KeyFilePaths paths) : m_defaults(defaults), m_paths(paths) {}

void KeyFilesOnce::Request() {
    std::lock_guard lock(m_mutex);
    if (m_state.load() == kIdle) {
        m_state.store(kPending);
    }
    LoadWhenConfigured();
}

void KeyFilesOnce::Settle() {
    if (m_state.load(std::memory_order_acquire) != kPending) {
        return;
    }
    std::lock_guard lock(m_mutex);
    LoadWhenConfigured();
}

void KeyFilesOnce::LoadWhenConfigured() {
    if (m_state.load() != kPending) {
        return;
    }
    // Without a deployment key, line 1 cannot be unwrapped: that says
    // nothing about the key files, so they wait for one.
    DesCbcKey probe;
    secure::WipeOnExit wipeProbe(probe);
    if (m_defaults.Copy(&probe) != VESKARY_CRYPTO_OK) {
        return;
    }
    try {
        m_report = LoadKeyFiles(m_defaults, m_paths);
    } catch (const std::bad_alloc&) {
        return;
    }
    m_state.store(kDone, std::memory_order_release);
}

KeyFilesOnce::Status KeyFilesOnce::CurrentStatus() {
    std::lock_guard lock(m_mutex);
    switch (m_state.load()) {
    case kIdle:
        return {};
    case kPending:
        return {Progress::Waiting, {}};
    default:
        return {Progress::Done, m_report};
    }
}

}  // namespace veskary::crypto

extern "C" int InitializeCryptoInterface(void) noexcept {
    try {
        veskary::crypto::ProcessKeyFiles().Request();
    } catch (...) {
    }
    return VESKARY_CRYPTO_OK;
}
