#pragma once

#include "crypto/file_fault.h"
#include "crypto/key_files.h"
#include "crypto/key_files_fault.h"
#include "crypto/settings_fault.h"

#include <optional>
#include <string>
#include <vector>

namespace veskary::cli {

// What veskary-cli check finds where the program runs: the settings, the key
// check values to compare with the party that reads the card texts back,
// and the key files. Never a key.
struct CheckReport {
    struct Settings {
        // The places looked at, in order.
        std::vector<std::string> lookedAt;
        // The file read; empty when none was found.
        std::string path;
        // The file that veskary-cli init --force replaced, kept beside it;
        // empty when there is none.
        std::string replacedFile;
        bool valid = false;
        // Why they are not valid.
        std::optional<crypto::SettingsFault> fault;
        // The warning the other commands print (a file others can read).
        std::optional<crypto::FileFault> warning;
        // The card text format the file names; empty when it could not be
        // read that far.
        std::string format;
    };

    struct KeyFiles {
        crypto::KeyFilesReport::Outcome outcome = crypto::KeyFilesReport::Outcome::Absent;
        std::string indexFile;
        std::string materialFile;
        int keyIndex = 0;
        bool indexFromFile = false;
        int keyLine = 0;
        // Of the key the files select (Loaded).
        std::string keyCheckValue;
        // Why the configured key stays (KeyStays).
        std::optional<crypto::KeyFilesFault> fault;
        // The key the files select is a weak DES key (Loaded).
        bool weakKey = false;
    };

    // A way card lengths may mix under the table.
    enum class TableFinding {
        LongTextsMayReadShort,   // see cardtext::LengthAmbiguity
        LetterNamesMayReadLong,
    };

    struct Table {
        bool keepsCardLengthsApart = false;
        std::vector<TableFinding> findings;
    };

    Settings settings;
    // Of the configured key; empty without one.
    std::string keyCheckValue;
    // The configured key is a weak DES key.
    bool weakKey = false;
    KeyFiles keyFiles;
    // Without valid settings, or under a format whose texts carry every
    // number at full length, there is no table to speak of.
    std::optional<Table> table;

    // Valid settings are all a card needs: key, IV and table.
    bool CanEncrypt() const { return settings.valid; }
};

// Reads the settings the environment names and the key files at paths, as
// the other commands and InitializeCryptoInterface read them.
[[nodiscard]] CheckReport BuildCheckReport(const crypto::KeyFilePaths& paths);

// The report for a person, one "what: value" line each.
std::string CheckReportText(const CheckReport& report);

// The same as one JSON document, for scripts.
std::string CheckReportJson(const CheckReport& report);

}  // namespace veskary::cli
