#pragma once

#include "crypto/file_fault.h"
#include "crypto/settings_fault.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veskary::crypto {

// A settings file holds a few short lines; anything larger is not one.
inline constexpr std::size_t kMaxSettingsFileSize = 64 * 1024;

inline constexpr std::size_t kAesKeySize = 32;

// The values of the 'format' line: single DES, which the reading party
// speaks today and which stays the default, or the authenticated
// AES-256-GCM format that both sides can move to together.
inline constexpr char kDesCbcFormatName[] = "des-cbc";
inline constexpr char kAes256GcmFormatName[] = "aes-256-gcm";

// The key of format des-cbc: the DES key and IV, which the C interface
// uses too.
struct DesCbcSettingsKey {
    std::array<std::uint8_t, 8> key{};
    std::array<std::uint8_t, 8> iv{};
};

// The key of format aes-256-gcm. There is no IV: each card text carries a
// nonce of its own.
struct Aes256GcmSettingsKey {
    std::array<std::uint8_t, kAesKeySize> key{};
};

// The key as the settings give it; which of the two it is, is the format
// the 'format' line chose.
using SettingsKey = std::variant<DesCbcSettingsKey, Aes256GcmSettingsKey>;

// What a deployment shares with the party that reads the card text back.
// The library needs the key; the record table belongs to the card text
// format, so it is kept as written and checked by those who use it.
struct DeploymentSettings {
    SettingsKey key;
    std::string scramble;
    int scrambleLine = 0;  // 0: the file has no 'scramble' line

    DeploymentSettings() = default;
    DeploymentSettings(const DeploymentSettings&) = default;
    DeploymentSettings& operator=(const DeploymentSettings&) = default;
    ~DeploymentSettings();
};

// Either settings, or the one fault (naming the file and, where there is
// one, the line) why there are none. path names the file that was read;
// warning is set when it was read but every user can read it.
struct DeploymentSettingsLoad {
    std::optional<DeploymentSettings> settings;
    std::optional<SettingsFault> fault;
    std::string path;
    std::optional<FileFault> warning;
};

// The places searched, in order: $VESKARY_CONFIG alone when it is set;
// otherwise the user's XDG config file, then the system-wide one.
std::vector<std::string> DeploymentSettingsCandidates();

// Parses the text of a settings file; path is only used in the fault.
[[nodiscard]] DeploymentSettingsLoad ParseDeploymentSettings(std::string_view text, const std::string& path);

// Reads and parses one file.
[[nodiscard]] DeploymentSettingsLoad ReadDeploymentSettingsFile(const std::string& path);

// Reads the first candidate that exists, or explains that none does.
[[nodiscard]] DeploymentSettingsLoad FindDeploymentSettings(const std::vector<std::string>& candidates);

// The same for the places the environment names. Every fault of the file
// comes back as a fault; only running out of memory throws.
[[nodiscard]] DeploymentSettingsLoad FindDeploymentSettings();

}  // namespace veskary::crypto
