#include "crypto/deployment_settings.h"

#include "crypto/file_names.h"
#include "crypto/hex_text.h"
#include "crypto/settings_file.h"
#include "secure/trim_space.h"
#include "secure/wipe.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace veskary::crypto {
namespace {

// A byte-order mark is what some editors put at the start of a UTF-8 file.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// An unset variable and one set to nothing both give an empty string, so callers treat them alike.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// An empty key of the format a 'format' line names, if it names one.
std::optional<SettingsKey> KeyOfFormatNamed(std::string_view name) {
    if (name == kDesCbcFormatName) {
        return DesCbcSettingsKey{};
    }
    if (name == kAes256GcmFormatName) {
        return Aes256GcmSettingsKey{};
    }
    return std::nullopt;
}

// The name and value of a 'name = value' line, when it is one.
bool SplitSetting(std::string_view line, std::string_view& name, std::string_view& value) {
    if (line.empty() || line.front() == '#') {
        return false;
    }
    // Only the first '=' separates, so a value may hold more of them: "scramble = a=b" gives the
    // value "a=b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    name = secure::TrimSpace(line.substr(0, equals));
    value = secure::TrimSpace(line.substr(equals + 1));
    return true;
}

// What a value that is not the hex digits asked for holds.
ValueHolds WhatTheValueHolds(std::string_view value) {
    ValueHolds found;
    while (found.hexDigits < value.size() && IsHexText(value.data() + found.hexDigits, 1)) {
        ++found.hexDigits;
    }
    const auto rest = value.substr(found.hexDigits);
    if (rest.empty()) {
        return found;
    }
    if (found.hexDigits > 0 && secure::TrimSpace(rest).starts_with('#')) {
        found.then = ValueHolds::Then::Comment;
        return found;
    }
    found.then = ValueHolds::Then::Character;
    found.stoppedAt = rest.substr(0, rest.starts_with(kNonBreakingSpace) ? kNonBreakingSpace.size() : 1);
    return found;
}

SettingsFault LineFault(SettingsFaultKind kind, std::string setting = {}) {
    SettingsFault fault;
    fault.kind = kind;
    fault.setting = std::move(setting);
    return fault;
}

class SettingsParser {
public:
    explicit SettingsParser(const std::string& path) : m_path(path) {}

    DeploymentSettingsLoad Parse(std::string_view text) {
        if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
            text.remove_prefix(kUtf8ByteOrderMark.size());
        }
        // The format decides how long the key is and whether there is an IV,
        // wherever in the file its line stands; a format it does not know
        // is the fault to name, not a key that does not fit it.
        const auto format = FirstFormatLine(text);
        if (format.line != 0 && !format.key) {
            Fail(format.line, LineFault(SettingsFaultKind::UnknownFormat));
            return Failure();
        }
        m_settings.key = format.key.value_or(DesCbcSettingsKey{});
        int lineNumber = 0;
        ForEachLine(text, [&](std::string_view line) { return ParseLine(secure::TrimSpace(line), ++lineNumber); });
        if (m_fault) {
            return Failure();
        }
        const bool needsIv = std::holds_alternative<DesCbcSettingsKey>(m_settings.key);
        for (const char* name : {"key", "iv"}) {
            if (m_seenOnLine.find(name) == m_seenOnLine.end() && (needsIv || name != std::string_view("iv"))) {
                m_fault = LineFault(SettingsFaultKind::Missing, name);
                m_fault->path = m_path;
                return Failure();
            }
        }
        return DeploymentSettingsLoad{m_settings, {}, m_path, {}};
    }

private:
    // Calls handle for each line until it returns false.
    template <typename Handle>
    static void ForEachLine(std::string_view text, Handle handle) {
        while (!text.empty()) {
            const auto end = text.find('\n');
            // Without a further line break, end is npos: substr then takes all that is left, and
            // text becomes empty to end the loop. A closing line break adds no empty line, so
            // "a\nb\n" gives two lines.
            const auto line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!handle(line)) {
                return;
            }
        }
    }

    struct FormatLine {
        int line = 0;  // 0: the file has no 'format' line
        std::optional<SettingsKey> key;
    };

    // The first 'format' line and the format it names, if it names one.
    static FormatLine FirstFormatLine(std::string_view text) {
        FormatLine found;
        int lineNumber = 0;
        ForEachLine(text, [&](std::string_view line) {
            ++lineNumber;
            std::string_view name;
            std::string_view value;
            if (SplitSetting(secure::TrimSpace(line), name, value) && name == "format") {
                found = {lineNumber, KeyOfFormatNamed(value)};
                return false;
            }
            return true;
        });
        return found;
    }

    bool ParseLine(std::string_view line, int lineNumber) {
        if (line.empty() || line.front() == '#') {
            return true;
        }
        std::string_view nameView;
        std::string_view value;
        if (!SplitSetting(line, nameView, value)) {
            return Fail(lineNumber, LineFault(SettingsFaultKind::NotNameValue));
        }
        const std::string name(nameView);
        if (name != "key" && name != "iv" && name != "scramble" && name != "format") {
            return Fail(lineNumber, LineFault(SettingsFaultKind::UnknownSetting, name));
        }
        const auto [previous, inserted] = m_seenOnLine.emplace(name, lineNumber);
        if (!inserted) {
            auto twice = LineFault(SettingsFaultKind::GivenTwice, name);
            twice.firstLine = previous->second;
            return Fail(lineNumber, std::move(twice));
        }
        if (name == "scramble") {
            m_settings.scramble = value;
            m_settings.scrambleLine = lineNumber;
            return true;
        }
        if (name == "format") {
            return KeyOfFormatNamed(value) ? true : Fail(lineNumber, LineFault(SettingsFaultKind::UnknownFormat));
        }
        if (auto* aes = std::get_if<Aes256GcmSettingsKey>(&m_settings.key)) {
            if (name == "iv") {
                return Fail(lineNumber, LineFault(SettingsFaultKind::IvUnderAes, name));
            }
            return ParseHexBytes(value, aes->key, name, true, lineNumber);
        }
        auto& des = std::get<DesCbcSettingsKey>(m_settings.key);
        return ParseHexBytes(value, name == "key" ? des.key : des.iv, name, false, lineNumber);
    }

    template <std::size_t Size>
    bool ParseHexBytes(std::string_view value, std::array<std::uint8_t, Size>& out, const std::string& name,
                       bool underAes, int lineNumber) {
        if (value.size() != 2 * out.size() || !IsHexText(value.data(), value.size())) {
            auto fault = LineFault(SettingsFaultKind::NotHexDigits, name);
            fault.hexDigits = 2 * out.size();
            fault.underAes = underAes;
            fault.found = WhatTheValueHolds(value);
            return Fail(lineNumber, std::move(fault));
        }
        HexToBytes(value.data(), out.data(), out.size());
        return true;
    }

    bool Fail(int lineNumber, SettingsFault fault) {
        fault.path = m_path;
        fault.line = lineNumber;
        m_fault = std::move(fault);
        return false;
    }

    DeploymentSettingsLoad Failure() const { return DeploymentSettingsLoad{std::nullopt, m_fault, m_path, {}}; }

    const std::string& m_path;
    DeploymentSettings m_settings;
    std::map<std::string, int> m_seenOnLine;
    std::optional<SettingsFault> m_fault;
};

}  // namespace

DeploymentSettings::~DeploymentSettings() { std::visit([](auto& bytes) { secure::Wipe(&bytes, sizeof bytes); }, key); }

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
        candidates.push_back(configHome + "/" + kSettingsFolderName + "/" + kSettingsFileName);
    }
    candidates.push_back(std::string("/etc/") + kSettingsFolderName + "/" + kSettingsFileName);
    return candidates;
}

DeploymentSettingsLoad ParseDeploymentSettings(std::string_view text, const std::string& path) {
    return SettingsParser(path).Parse(text);
}

DeploymentSettingsLoad ReadDeploymentSettingsFile(const std::string& path) {
    const auto file = ReadSettingsFile(path, kMaxSettingsFileSize);
    if (file.fault) {
        SettingsFault fault;
        fault.path = path;
        fault.file = file.fault;
        return {std::nullopt, std::move(fault), path, {}};
    }
    auto load = ParseDeploymentSettings(file.text.view(), path);
    load.warning = file.warning;
    return load;
}

DeploymentSettingsLoad FindDeploymentSettings(const std::vector<std::string>& candidates) {
    for (const auto& path : candidates) {
        // A name that exists in any form (a directory, a dangling link) is
        // the one meant, and its fault is reported rather than skipped.
        struct stat status {};
        if (candidates.size() == 1 || ::lstat(path.c_str(), &status) == 0) {
            return ReadDeploymentSettingsFile(path);
        }
    }
    SettingsFault none;
    none.kind = SettingsFaultKind::NoSettingsFile;
    none.lookedFor = candidates;
    return {std::nullopt, std::move(none), {}, {}};
}

DeploymentSettingsLoad FindDeploymentSettings() { return FindDeploymentSettings(DeploymentSettingsCandidates()); }

}  // namespace veskary::crypto
