#include "crypto/deployment_settings.h"

#include "crypto/hex_text.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace veskary::crypto {
namespace {

constexpr std::string_view kWhitespace = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

class SettingsParser {
public:
    explicit SettingsParser(const std::string& path) : m_path(path) {}

    DeploymentSettingsLoad Parse(std::string_view text) {
        int lineNumber = 0;
        while (!text.empty()) {
            ++lineNumber;
            const auto end = text.find('\n');
            const auto line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!ParseLine(Trim(line), lineNumber)) {
                return Failure();
            }
        }
        for (const char* name : {"key", "iv", "scramble"}) {
            if (m_seenOnLine.find(name) == m_seenOnLine.end()) {
                m_reason = m_path + ": '" + name + "' is missing";
                return Failure();
            }
        }
        return DeploymentSettingsLoad{m_settings, {}};
    }

private:
    bool ParseLine(std::string_view line, int lineNumber) {
        if (line.empty() || line.front() == '#') {
            return true;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return Fail(lineNumber, "expected 'name = value'");
        }
        const std::string name(Trim(line.substr(0, equals)));
        const auto value = Trim(line.substr(equals + 1));
        if (name != "key" && name != "iv" && name != "scramble") {
            return Fail(lineNumber, "unknown setting '" + name + "'");
        }
        const auto [previous, inserted] = m_seenOnLine.emplace(name, lineNumber);
        if (!inserted) {
            return Fail(lineNumber,
                        "'" + name + "' is given twice (first on line " + std::to_string(previous->second) + ")");
        }
        if (name == "scramble") {
            return ParseScrambleTable(value, lineNumber);
        }
        return ParseEightBytes(value, name == "key" ? m_settings.key : m_settings.iv, name, lineNumber);
    }

    bool ParseEightBytes(std::string_view value, std::array<std::uint8_t, 8>& out, const std::string& name,
                         int lineNumber) {
        if (value.size() != 2 * out.size() || !IsHexText(value.data(), value.size())) {
            return Fail(lineNumber, "'" + name + "' must be 16 hex digits");
        }
        HexToBytes(value.data(), out.data(), out.size());
        return true;
    }

    bool ParseScrambleTable(std::string_view value, int lineNumber) {
        std::array<bool, kScrambleTableSize + 1> used{};
        std::size_t count = 0;
        while (true) {
            const auto comma = value.find(',');
            const auto item = Trim(value.substr(0, comma));
            int position = 0;
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), position);
            if (item.empty() || error != std::errc() || end != item.data() + item.size() ||
                count == kScrambleTableSize) {
                return Fail(lineNumber, "'scramble' must be 28 comma-separated numbers");
            }
            if (position < 1 || position > static_cast<int>(kScrambleTableSize)) {
                return Fail(lineNumber, "'scramble' holds " + std::string(item) + ", outside 1..28");
            }
            if (used[position]) {
                return Fail(lineNumber, "'scramble' holds " + std::string(item) + " twice");
            }
            used[position] = true;
            m_settings.scrambleTable[count++] = position;
            if (comma == std::string_view::npos) {
                break;
            }
            value = value.substr(comma + 1);
        }
        if (count != kScrambleTableSize) {
            return Fail(lineNumber, "'scramble' must be 28 comma-separated numbers");
        }
        return true;
    }

    bool Fail(int lineNumber, const std::string& what) {
        m_reason = m_path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    DeploymentSettingsLoad Failure() const { return DeploymentSettingsLoad{std::nullopt, m_reason}; }

    const std::string& m_path;
    DeploymentSettings m_settings;
    std::map<std::string, int> m_seenOnLine;
    std::string m_reason;
};

}  // namespace

DeploymentSettings::~DeploymentSettings() {
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
}

std::vector<std::string> DeploymentSettingsCandidates() {
    const auto explicitPath = EnvironmentValue("VESKARY_CONFIG");
    if (!explicitPath.empty()) {
        return {explicitPath};
    }
    std::vector<std::string> candidates;
    auto configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        const auto home = EnvironmentValue("HOME");
        if (!home.empty()) {
            configHome = home + "/.config";
        }
    }
    if (!configHome.empty()) {
        candidates.push_back(configHome + "/veskary/veskary.conf");
    }
    candidates.push_back("/etc/veskary/veskary.conf");
    return candidates;
}

DeploymentSettingsLoad ParseDeploymentSettings(std::string_view text, const std::string& path) {
    return SettingsParser(path).Parse(text);
}

DeploymentSettingsLoad ReadDeploymentSettingsFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, path + ": cannot open: " + std::strerror(errno)};
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        OPENSSL_cleanse(text.data(), text.size());
        return {std::nullopt, path + ": cannot read"};
    }
    auto load = ParseDeploymentSettings(text, path);
    OPENSSL_cleanse(text.data(), text.size());
    return load;
}

DeploymentSettingsLoad FindDeploymentSettings() {
    const auto candidates = DeploymentSettingsCandidates();
    for (const auto& path : candidates) {
        std::error_code ignored;
        if (candidates.size() == 1 || std::filesystem::exists(path, ignored)) {
            return ReadDeploymentSettingsFile(path);
        }
    }
    std::string reason = "no deployment settings file (looked for ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        reason += (i == 0 ? "" : " and ") + candidates[i];
    }
    return {std::nullopt, reason + ")"};
}

const DeploymentSettingsLoad& ProcessDeploymentSettings() {
    static const DeploymentSettingsLoad load = FindDeploymentSettings();
    return load;
}

}  // namespace veskary::crypto
