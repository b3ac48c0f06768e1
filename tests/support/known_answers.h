/*
 * Parses the known answers file into formats, each with its settings, an optional key check value
 * and its entries. Settings that stand before the first [section] are copied into each section as
 * it opens; later lines belong to the section last opened. A line that fits no form stops the read
 * with an exception naming the file and line. KnownAnswers reads the file on first use and then
 * hands out references into that one table.
 */
#pragma once

#include "secure/trim_space.h"

#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The reader of tests/data/known_answers.txt, the test deployment and the
// card texts it gives: header-only, so that programs without GoogleTest (the
// benchmarks, the fuzzers) read the same file. The build names the file.
#ifndef VESKARY_KNOWN_ANSWERS_FILE
#error "VESKARY_KNOWN_ANSWERS_FILE must name tests/data/known_answers.txt"
#endif

namespace veskary::test {

// One entry and the card text it gives under its format's settings.
struct KnownEntry {
    std::string row;  // what the entry tests
    int cardType = 0;  // 0 MasterCard, 1 Visa, as the record writes it
    std::string number;
    std::string month;
    std::string year;
    std::string csc;
    std::string name;  // UTF-8, as typed
    std::string cardText;
};

// One card text format: its whole settings file and the entries under it.
struct KnownFormat {
    // Holds the "name = value" lines as read, shared ones first, without the file's comments,
    // blank lines and entries.
    std::string settingsText;
    // Stays empty if the section has no such row.
    std::string keyCheckValue;
    std::map<std::string, std::string, std::less<>> settings;
    std::vector<KnownEntry> entries;

    const std::string& Setting(std::string_view name) const {
        const auto found = settings.find(name);
        if (found == settings.end()) {
            throw std::runtime_error(std::string(VESKARY_KNOWN_ANSWERS_FILE) + ": no '" + std::string(name) +
                                     "' setting");
        }
        return found->second;
    }
};

namespace known_answers_detail {

// Empty fields are kept, so "a\t\tb" gives "a", "" and "b", and a line without tabs gives one
// field. The field count checks in Read depend on this.
inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

inline std::map<std::string, KnownFormat, std::less<>> Read(const char* path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    const auto fault = [path](int lineNumber, const std::string& what) {
        return std::runtime_error(std::string(path) + ":" + std::to_string(lineNumber) + ": " + what);
    };
    std::map<std::string, KnownFormat, std::less<>> formats;
    std::string sharedText;
    std::map<std::string, std::string, std::less<>> shared;
    // Points into the formats map, whose elements stay in place when others are added.
    KnownFormat* section = nullptr;
    std::string line;
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
        // The blank test comes first because front() must not be called on an empty line.
        if (secure::TrimSpace(line).empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = &formats[line.substr(1, line.size() - 2)];
            section->settingsText = sharedText;
            section->settings = shared;
            continue;
        }
        // Tabs are looked for before '=', so an entry may contain '=' in its fields, but a setting
        // line cannot contain a tab.
        if (line.find('\t') != std::string::npos) {
            const auto fields = SplitTabs(line);
            if (section != nullptr && fields.size() == 2 && fields[0] == "key check value") {
                section->keyCheckValue = fields[1];
                continue;
            }
            if (section == nullptr || fields.size() != 8) {
                throw fault(lineNumber, "an entry is eight fields in a [section]");
            }
            if (fields[1] != "mastercard" && fields[1] != "visa") {
                throw fault(lineNumber, "the type is 'mastercard' or 'visa'");
            }
            section->entries.push_back({fields[0], fields[1] == "visa" ? 1 : 0, fields[2], fields[3], fields[4],
                                        fields[5], fields[6], fields[7]});
            continue;
        }
        // The first '=' splits the line, so a value may itself contain one.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            throw fault(lineNumber, "expected 'name = value', an entry or a [section]");
        }
        const std::string name(secure::TrimSpace(std::string_view(line).substr(0, equals)));
        const std::string value(secure::TrimSpace(std::string_view(line).substr(equals + 1)));
        auto& settings = section != nullptr ? section->settings : shared;
        // A section's value replaces a shared one of the same name in the map, whereas the
        // settings text keeps both lines, the shared one first.
        settings[name] = value;
        (section != nullptr ? section->settingsText : sharedText) += line + "\n";
    }
    return formats;
}

}  // namespace known_answers_detail

// The settings and entries of one format: "des-cbc" or "aes-256-gcm".
inline const KnownFormat& KnownAnswers(std::string_view format) {
    // If the read throws, the static stays uninitialized and the next call tries again. Once
    // built, the table lives until the program ends, so returned references stay valid.
    static const auto formats = known_answers_detail::Read(VESKARY_KNOWN_ANSWERS_FILE);
    const auto found = formats.find(format);
    if (found == formats.end()) {
        throw std::runtime_error(std::string(VESKARY_KNOWN_ANSWERS_FILE) + ": no [" + std::string(format) +
                                 "] section");
    }
    return found->second;
}

}  // namespace veskary::test
