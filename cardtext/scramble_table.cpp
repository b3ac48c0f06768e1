/*
 * Parses the comma-separated scramble line into a table holding each number from 1 to 28 once, and
 * judges whether a table lets 28- and 25-character records be mistaken for each other. Parsing
 * stops at the first fault and reports it with the settings path and line. The judgement needs no
 * key or card text, only the table and the characters that valid records can hold.
 */
#include "cardtext/scramble_table.h"

#include "secure/trim_space.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace veskary::cardtext {
namespace {

using crypto::SettingsFaultKind;

// Callers must check load.settings first, since the line number is read through it.
ScrambleTableLoad Refuse(const crypto::DeploymentSettingsLoad& load, SettingsFaultKind kind,
                         std::string_view item = {}) {
    crypto::SettingsFault fault;
    fault.kind = kind;
    fault.path = load.path;
    fault.line = load.settings->scrambleLine;
    fault.setting = "scramble";
    fault.item = item;
    return {std::nullopt, std::move(fault)};
}

// The record places (from 1) whose characters are fixed in any record that
// passes the checks, with the characters each may hold in a 28-character
// record and the ones a 25-character reading accepts there.
struct FixedPlace {
    int place;
    std::string_view longRecordHolds;
    std::string_view shortReadingAccepts;
};
constexpr int PlaceOf(std::size_t at) { return static_cast<int>(at) + 1; }

constexpr std::array<FixedPlace, 5> kFixedPlaces = {{
    {PlaceOf(0), "0", "0"},             // the tag
    {PlaceOf(1), "9", "9"},             // the tag
    {PlaceOf(kTypeAt), "01", "1"},      // the card type: a 13-digit number is a Visa's
    {PlaceOf(kMonthAt), "01", "01"},    // the month's first digit
    {PlaceOf(kNumberAt), "245", "4"},   // the number's first digit
}};

std::string_view LongRecordHolds(int place) {
    for (const auto& fixed : kFixedPlaces) {
        if (fixed.place == place) {
            return fixed.longRecordHolds;
        }
    }
    // Empty means the place is not fixed, so it rules nothing out.
    return {};
}

constexpr std::array<int, kCscLength> kCscPlaces = {PlaceOf(kCscAt), PlaceOf(kCscAt + 1), PlaceOf(kCscAt + 2)};

}  // namespace

LengthAmbiguity LengthAmbiguityOf(const ScrambleTable& table) {
    // sourceOf[p]: the place of the long record whose character the short
    // reading takes for its place p.
    std::array<int, kShortVisaRecordLength + 1> sourceOf{};
    // Counts the places a 25-character record keeps; 26 to 28 are skipped. With a table starting
    // 28, 3, the short reading takes its place 3 from the first character, where a long text holds
    // place 28, so sourceOf[3] is 28.
    std::size_t taken = 0;
    for (const int place : table) {
        if (place >= 1 && static_cast<std::size_t>(place) <= kShortVisaRecordLength) {
            sourceOf[place] = table[taken++];
        }
    }
    bool boundToFail = false;
    for (const auto& fixed : kFixedPlaces) {
        const auto holds = LongRecordHolds(sourceOf[fixed.place]);
        // One clash is enough: short place 1 accepts "0", so it fails if its source is long place
        // 2, which holds "9".
        if (!holds.empty() && holds.find_first_of(fixed.shortReadingAccepts) == std::string_view::npos) {
            boundToFail = true;
        }
    }
    // In a short text the name's first character has index 25, which the long reading takes for
    // this place. RecordReader::Read copies the csc unchecked, so a letter can pass there.
    const int nameLandsOn = table[kShortVisaRecordLength];
    const bool onCsc = std::find(kCscPlaces.begin(), kCscPlaces.end(), nameLandsOn) != kCscPlaces.end();
    return {!boundToFail, onCsc};
}

bool KeepsCardLengthsApart(const ScrambleTable& table) {
    const auto ambiguity = LengthAmbiguityOf(table);
    return !ambiguity.longTextsMayReadShort && !ambiguity.letterNamesMayReadLong;
}

ScrambleTableLoad ScrambleTableFromSettings(const crypto::DeploymentSettingsLoad& load) {
    if (!load.settings) {
        return {std::nullopt, load.fault};
    }
    if (load.settings->scrambleLine == 0) {
        return Refuse(load, SettingsFaultKind::Missing);
    }
    std::string_view value = load.settings->scramble;
    ScrambleTable table{};
    std::array<bool, kFullRecordLength + 1> used{};
    std::size_t count = 0;
    while (true) {
        const auto comma = value.find(',');
        const auto item = secure::TrimSpace(value.substr(0, comma));
        int position = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), position);
        // Testing count before the store below refuses a 29th number. A trailing comma leaves an
        // empty item, and a number too large for int sets error.
        if (item.empty() || error != std::errc() || end != item.data() + item.size() || count == table.size()) {
            return Refuse(load, SettingsFaultKind::TableNotTwentyEightNumbers);
        }
        if (position < 1 || position > static_cast<int>(kFullRecordLength)) {
            return Refuse(load, SettingsFaultKind::TableOutsideRange, item);
        }
        if (used[position]) {
            return Refuse(load, SettingsFaultKind::TableHoldsTwice, item);
        }
        used[position] = true;
        table[count++] = position;
        if (comma == std::string_view::npos) {
            break;
        }
        value = value.substr(comma + 1);
    }
    // With 28 numbers in range and none repeated, no place can be absent.
    if (count != table.size()) {
        return Refuse(load, SettingsFaultKind::TableNotTwentyEightNumbers);
    }
    return {table, {}};
}

}  // namespace veskary::cardtext
