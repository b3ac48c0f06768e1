#pragma once

#include "crypto/file_fault.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskary::crypto {

// A space some editors put where a plain one was meant: two bytes in UTF-8.
inline constexpr std::string_view kNonBreakingSpace = "\xC2\xA0";

// What a value that is not the hex digits asked for holds, by count and
// place: none of its digits, since a key is a secret.
struct ValueHolds {
    enum class Then {
        End,        // the value ends after the digits (none at all: it is empty)
        Comment,    // a '#' after at least one digit
        Character,  // stoppedAt
    };
    std::size_t hexDigits = 0;
    Then then = Then::End;
    // The first byte after the digits, or both of kNonBreakingSpace.
    std::string stoppedAt{};

    bool operator==(const ValueHolds&) const = default;
};

// Why there are no deployment settings.
enum class SettingsFaultKind {
    File,                // the file itself could not be read: file
    NoSettingsFile,      // none of lookedFor exists
    OutOfMemory,
    NotNameValue,        // line
    UnknownSetting,      // line, setting
    GivenTwice,          // line, setting, firstLine
    UnknownFormat,       // line
    NotHexDigits,        // line, setting, hexDigits, underAes, found
    IvUnderAes,          // line
    Missing,             // setting
    // The 'scramble' line's table.
    TableNotTwentyEightNumbers,  // line
    TableOutsideRange,           // line, item
    TableHoldsTwice,             // line, item
};

// A fault of the settings file at path, with what the kind needs to say it.
struct SettingsFault {
    SettingsFaultKind kind = SettingsFaultKind::File;
    std::string path{};
    int line = 0;  // from 1; 0 for the file as a whole
    std::string setting{};
    int firstLine = 0;
    std::size_t hexDigits = 0;  // how many the value must have
    bool underAes = false;      // the digits asked for are those of the aes-256-gcm key
    ValueHolds found{};
    std::string item{};  // the table's item at fault
    std::optional<FileFault> file{};
    std::vector<std::string> lookedFor{};

    bool operator==(const SettingsFault&) const = default;
};

}  // namespace veskary::crypto
