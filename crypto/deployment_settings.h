#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskary::crypto {

inline constexpr std::size_t kScrambleTableSize = 28;

// What a deployment shares with the party that reads the card text back.
struct DeploymentSettings {
    std::array<std::uint8_t, 8> key{};
    std::array<std::uint8_t, 8> iv{};
    // 1-based record positions, a permutation of 1..28.
    std::array<int, kScrambleTableSize> scrambleTable{};

    DeploymentSettings() = default;
    DeploymentSettings(const DeploymentSettings&) = default;
    DeploymentSettings& operator=(const DeploymentSettings&) = default;
    ~DeploymentSettings();
};

// Either settings, or the one reason (naming the file and, where there is
// one, the line) why there are none.
struct DeploymentSettingsLoad {
    std::optional<DeploymentSettings> settings;
    std::string reason;
};

// The places searched, in order: $VESKARY_CONFIG alone when it is set;
// otherwise the user's XDG config file, then the system-wide one.
std::vector<std::string> DeploymentSettingsCandidates();

// Parses the text of a settings file; path is only used in the reason.
DeploymentSettingsLoad ParseDeploymentSettings(std::string_view text, const std::string& path);

// Reads and parses one file.
DeploymentSettingsLoad ReadDeploymentSettingsFile(const std::string& path);

// Reads the first candidate that exists, or explains that none does.
DeploymentSettingsLoad FindDeploymentSettings();

// The settings of this process: found and read once, on first use, safely
// when several threads get here at once.
const DeploymentSettingsLoad& ProcessDeploymentSettings();

}  // namespace veskary::crypto
