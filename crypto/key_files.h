#pragma once

#include "crypto/default_key.h"
#include "crypto/des_cbc.h"
#include "crypto/file_names.h"
#include "crypto/key_files_fault.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace veskary::crypto {

inline constexpr int kFallbackKeyIndex = 17;
inline constexpr int kMaxKeyIndex = 100;
// A key or IV text with its terminator.
inline constexpr int kKeyTextSize = static_cast<int>(kDesKeyHexLength) + 1;
// A key line, decrypted: the IV text, then the key text.
inline constexpr int kKeyLineLength = 2 * static_cast<int>(kDesKeyHexLength);

// Where the key files are; a sending program finds them in its working
// directory.
struct KeyFilePaths {
    const char* index = kKeyIndexPath.c_str();
    const char* material = kKeyMaterialPath.c_str();
};

// What reading the key files came to, for a program that loads them and for
// one that only wants to show it.
struct KeyFilesReport {
    enum class Outcome {
        Absent,    // no key material file: the configured key applies
        Loaded,    // key and iv hold the selected key line's key and IV
        KeyStays,  // the key files give no key; fault says why
    };

    KeyFilesReport() = default;
    ~KeyFilesReport();
    KeyFilesReport(const KeyFilesReport&) = default;
    KeyFilesReport& operator=(const KeyFilesReport&) = default;

    Outcome outcome = Outcome::Absent;
    // The index used, and whether the index file gave it; otherwise it is
    // the fallback (index file missing, shorter than 4 bytes, or outside
    // 0..kMaxKeyIndex).
    int keyIndex = kFallbackKeyIndex;
    bool indexFromFile = false;
    // The line of the key material file that was decrypted as the key line,
    // from 1 (a file shorter than the index needs yields its last line); 0
    // when reading stopped before it.
    int materialLine = 0;
    // KeyStays: why, naming the file at fault.
    std::optional<KeyFilesFault> fault;
    // Loaded: the key and IV; wiped with the report.
    std::array<std::uint8_t, kDesKeySize> key{};
    std::array<std::uint8_t, kDesBlockSize> iv{};
};

// Reads the key files as a sending program would, with line 1 unwrapped
// under deploymentKey (none: the files give no key), and changes nothing. Each file is read
// as the settings file is (ReadSettingsFile): a key file another user could
// change, or that is no regular file, is refused (KeyStays); a pair being
// replaced meanwhile is read again. Only running out of memory throws
// (std::bad_alloc).
[[nodiscard]] KeyFilesReport ReadKeyFiles(const DesCbcKey* deploymentKey, const KeyFilePaths& paths);

// The same under the key and IV of defaults.
[[nodiscard]] KeyFilesReport ReadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths);

// ReadKeyFiles, then, when the report says Loaded, replaces the key and IV
// of defaults with the key line's.
KeyFilesReport LoadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths);

// The key files as InitializeCryptoInterface loads them into defaults: once
// in a run that has a deployment key to unwrap them with. Asked for while
// the deployment settings are not valid (or reading them ran out of
// memory), the load waits for the first use of the default key that finds
// them valid, so fixing the settings file is enough here too.
class KeyFilesOnce {
public:
    KeyFilesOnce(DefaultKey& defaults, KeyFilePaths paths);
    KeyFilesOnce(const KeyFilesOnce&) = delete;
    KeyFilesOnce& operator=(const KeyFilesOnce&) = delete;

    // Asks for the load and runs it if it can.
    void Request();
    // Runs a load that was asked for, once it can; call it before a use of
    // the default key. Costs one atomic load when nothing waits.
    void Settle();

    // As DefaultKey's: held across fork() by the process's fork handlers.
    void HoldForFork() { m_mutex.lock(); }
    void ReleaseAfterFork() { m_mutex.unlock(); }

    enum class Progress {
        NotRequested,  // Request was never called
        Waiting,       // asked for, waiting for a deployment key
        Done,          // report says what the load came to
    };
    struct Status {
        Progress progress = Progress::NotRequested;
        KeyFilesReport report;
    };
    // Where the load stands, without running it.
    [[nodiscard]] Status CurrentStatus();

private:
    enum State : int { kIdle, kPending, kDone };

    void LoadWhenConfigured();

    DefaultKey& m_defaults;
    KeyFilePaths m_paths;
    std::mutex m_mutex;
    std::atomic<int> m_state{kIdle};
    KeyFilesReport m_report;
};

}  // namespace veskary::crypto
