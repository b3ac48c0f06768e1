#include "cli/check_report.h"

#include "cardtext/card_text_format.h"
#include "cardtext/deployment.h"
#include "cli/replaced_file_backup.h"
#include "cardtext/scramble_table.h"
#include "crypto/des_cbc.h"
#include "crypto/deployment_settings.h"
#include "crypto/file_fault_text.h"
#include "crypto/key_check_value.h"
#include "crypto/key_files_fault_text.h"
#include "crypto/settings_fault_text.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <new>

namespace veskary::cli {
namespace {

using Outcome = crypto::KeyFilesReport::Outcome;

constexpr char kLongTextsMayReadShort[] =
    "the table lets MasterCard and 16-digit Visa texts read as 13-digit Visa texts too: some come back as "
    "\"ambiguous card number length\" (veskary-cli init writes tables that do not)";
constexpr char kLetterNamesMayReadLong[] =
    "the table puts the name's first character on the CSC: a 13-digit Visa whose name starts with a letter may "
    "come back as \"ambiguous card number length\" (veskary-cli init writes tables that do not)";

// The cipher takes these keys, as the reading side may use any; the
// administrator is told, since a new key costs nothing.
constexpr char kWeakConfiguredKey[] =
    "the key is one of DES's 16 weak or semi-weak keys (encrypting twice under it, or under its twin, gives the "
    "text back); it works, but agree a new one with the reading side (veskary-cli init never writes one)";
constexpr char kWeakKeyFilesKey[] =
    "the key files' key is one of DES's 16 weak or semi-weak keys (encrypting twice under it, or under its twin, "
    "gives the text back); it works, but agree new key files (veskary-cli keyfiles)";

CheckReport::KeyFiles ReadKeyFilesOf(const cardtext::CardTextFormat* format, const crypto::KeyFilePaths& paths) {
    // Line 1 is unwrapped under the configured key, exactly as
    // InitializeCryptoInterface does it.
    const auto read = crypto::ReadKeyFiles(format ? format->KeyFilesDeploymentKey() : nullptr, paths);
    CheckReport::KeyFiles files;
    files.outcome = read.outcome;
    files.indexFile = paths.index;
    files.materialFile = paths.material;
    files.keyIndex = read.keyIndex;
    files.indexFromFile = read.indexFromFile;
    files.keyLine = read.materialLine;
    files.fault = read.fault;
    if (read.outcome == Outcome::Loaded) {
        files.keyCheckValue = crypto::DesKeyCheckValue(read.key.data());
        files.weakKey = crypto::IsWeakDesKey(read.key.data());
    }
    return files;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

std::string SettingsReason(const CheckReport& report) {
    return report.settings.fault ? crypto::SettingsFaultText(*report.settings.fault) : std::string();
}

std::string KeyFilesReason(const CheckReport::KeyFiles& files) {
    return files.fault ? crypto::KeyFilesFaultText(*files.fault) : std::string();
}

// These words are the outcome values of the JSON document, so scripts may compare against them.
// The switch has no default, which lets a compiler warn about an enumerator without a case.
std::string OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Absent:
        return "absent";
    case Outcome::Loaded:
        return "loaded";
    case Outcome::KeyStays:
        return "not loaded";
    }
    return "";
}

// When the index file gave no usable index, the text still shows the index in use and adds that
// the file did not supply it.
std::string IndexText(const CheckReport::KeyFiles& files) {
    return files.indexFromFile ? "index " + std::to_string(files.keyIndex) + " from " + files.indexFile
                               : "index " + std::to_string(files.keyIndex) + " (" + files.indexFile +
                                     " gives none from 0 to " + std::to_string(crypto::kMaxKeyIndex) + ")";
}

// A default-constructed json value is null, so scripts see null rather than an empty string for
// something not found.
nlohmann::ordered_json NullWhenEmpty(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

const char* TableFindingText(CheckReport::TableFinding finding) {
    switch (finding) {
    case CheckReport::TableFinding::LongTextsMayReadShort:
        return kLongTextsMayReadShort;
    case CheckReport::TableFinding::LetterNamesMayReadLong:
        return kLetterNamesMayReadLong;
    }
    return "";
}

std::vector<std::string> TableFindingTexts(const CheckReport::Table& table) {
    std::vector<std::string> texts;
    for (const auto finding : table.findings) {
        texts.emplace_back(TableFindingText(finding));
    }
    return texts;
}

}  // namespace

CheckReport BuildCheckReport(const crypto::KeyFilePaths& paths) {
    CheckReport report;
    report.settings.lookedAt = crypto::DeploymentSettingsCandidates();
    crypto::DeploymentSettingsLoad load;
    try {
        load = crypto::FindDeploymentSettings(report.settings.lookedAt);
    } catch (const std::bad_alloc&) {
        load.fault = crypto::SettingsFault{.kind = crypto::SettingsFaultKind::OutOfMemory};
    }
    report.settings.path = load.path;
    if (struct stat status {}; !load.path.empty() && ::lstat(ReplacedFileName(load.path).c_str(), &status) == 0) {
        report.settings.replacedFile = ReplacedFileName(load.path).string();
    }
    report.settings.warning = load.warning;
    const auto deployment = cardtext::DeploymentFromSettings(load);
    report.settings.valid = deployment.deployment.has_value();
    report.settings.fault = deployment.fault;
    // The key and its format are shown even where the table is at fault.
    const auto format = load.settings ? cardtext::CardTextFormatOf(*load.settings) : nullptr;
    if (format) {
        report.settings.format = format->Name();
        report.keyCheckValue = format->KeyCheckValue();
        report.weakKey = format->HasWeakKey();
    }
    report.keyFiles = ReadKeyFilesOf(format.get(), paths);
    if (deployment.deployment && deployment.deployment->format->HidesNumberLength()) {
        const auto& scramble = deployment.deployment->table;
        const auto ambiguity = cardtext::LengthAmbiguityOf(scramble);
        CheckReport::Table table;
        table.keepsCardLengthsApart = cardtext::KeepsCardLengthsApart(scramble);
        if (ambiguity.longTextsMayReadShort) {
            table.findings.push_back(CheckReport::TableFinding::LongTextsMayReadShort);
        }
        if (ambiguity.letterNamesMayReadLong) {
            table.findings.push_back(CheckReport::TableFinding::LetterNamesMayReadLong);
        }
        report.table = table;
    }
    return report;
}

std::string CheckReportText(const CheckReport& report) {
    std::string text = "settings looked for: " + Joined(report.settings.lookedAt) + "\n";
    text += "settings file: " + (report.settings.path.empty() ? std::string("none") : report.settings.path) + "\n";
    if (!report.settings.replacedFile.empty()) {
        text += "replaced settings file: " + report.settings.replacedFile +
                " (kept by veskary-cli init --force: mv it back to undo the new key, remove it once the new key "
                "is in use)\n";
    }
    text += "settings: " + (report.settings.valid ? std::string("valid") : "not valid: " + SettingsReason(report)) +
            "\n";
    if (report.settings.warning) {
        text += "warning: " + crypto::FileFaultText(*report.settings.warning) + "\n";
    }
    if (!report.settings.format.empty()) {
        text += "format: " + report.settings.format + "\n";
    }
    if (!report.keyCheckValue.empty()) {
        text += "key check value: " + report.keyCheckValue + "\n";
    }
    if (report.weakKey) {
        text += "warning: " + std::string(kWeakConfiguredKey) + "\n";
    }
    const auto& files = report.keyFiles;
    switch (files.outcome) {
    case Outcome::Absent:
        text += "key files: absent (no " + files.materialFile + "); the configured key applies\n";
        break;
    case Outcome::Loaded:
        text += "key files: loaded: " + IndexText(files) + ", line " + std::to_string(files.keyLine) + " of " +
                files.materialFile + "\n";
        text += "key files key check value: " + files.keyCheckValue + "\n";
        if (files.weakKey) {
            text += "warning: " + std::string(kWeakKeyFilesKey) + "\n";
        }
        break;
    case Outcome::KeyStays:
        text += "key files: not loaded: " + KeyFilesReason(files) +
                (report.keyCheckValue.empty() ? "\n" : "; the configured key stays\n");
        break;
    }
    if (report.table) {
        text += report.table->keepsCardLengthsApart ? "table: keeps card lengths apart\n"
                                                    : "table: does not keep card lengths apart\n";
        for (const auto finding : report.table->findings) {
            text += "warning: " + std::string(TableFindingText(finding)) + "\n";
        }
    }
    text += report.CanEncrypt() ? "a card can be encrypted\n" : "no card can be encrypted\n";
    return text;
}

std::string CheckReportJson(const CheckReport& report) {
    nlohmann::ordered_json settings;
    settings["looked_for"] = report.settings.lookedAt;
    settings["path"] = NullWhenEmpty(report.settings.path);
    settings["replaced_file"] = NullWhenEmpty(report.settings.replacedFile);
    settings["valid"] = report.settings.valid;
    if (report.settings.fault) {
        settings["reason"] = SettingsReason(report);
    }
    if (report.settings.warning) {
        settings["warning"] = crypto::FileFaultText(*report.settings.warning);
    }
    settings["format"] = NullWhenEmpty(report.settings.format);
    const auto& files = report.keyFiles;
    nlohmann::ordered_json keyFiles;
    keyFiles["index_file"] = files.indexFile;
    keyFiles["material_file"] = files.materialFile;
    keyFiles["outcome"] = OutcomeName(files.outcome);
    if (files.outcome != Outcome::Absent) {
        keyFiles["key_index"] = files.keyIndex;
        keyFiles["index_from_file"] = files.indexFromFile;
    }
    if (files.keyLine != 0) {
        keyFiles["key_line"] = files.keyLine;
    }
    if (files.outcome == Outcome::Loaded) {
        keyFiles["key_check_value"] = files.keyCheckValue;
    }
    if (files.weakKey) {
        keyFiles["key_warning"] = kWeakKeyFilesKey;
    }
    if (files.fault) {
        keyFiles["reason"] = KeyFilesReason(files);
    }
    nlohmann::ordered_json document;
    document["settings"] = settings;
    document["key_check_value"] = NullWhenEmpty(report.keyCheckValue);
    if (report.weakKey) {
        document["key_warning"] = kWeakConfiguredKey;
    }
    document["key_files"] = keyFiles;
    if (report.table) {
        document["table"] = {{"keeps_card_lengths_apart", report.table->keepsCardLengthsApart},
                             {"warnings", TableFindingTexts(*report.table)}};
    } else {
        document["table"] = nullptr;
    }
    document["can_encrypt"] = report.CanEncrypt();
    // A path need not be UTF-8.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace veskary::cli
