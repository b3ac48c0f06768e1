#pragma once

#include "cardtext/card_record.h"
#include "crypto/deployment_settings.h"
#include "crypto/settings_fault.h"

#include <optional>

namespace veskary::cardtext {

// The deployment's record table, or the one fault (naming the settings
// file and line) why there is none.
struct ScrambleTableLoad {
    std::optional<ScrambleTable> table;
    std::optional<crypto::SettingsFault> fault;
};

// Whether a card text under a table can also be read with the other record
// length. A card text has no length field: the reader tells a 28-character
// record (MasterCard, 16-digit Visa) from a 25-character one (13-digit Visa)
// only by which reading passes every check.
//
// A 28-character text read short: the short reading leaves out the table
// places that hold 26, 27 and 28, so each place of its record takes the
// character at the text position the place would have without them. Those
// positions are at most 25, inside the scrambled record: the reading never
// reaches the name, and what it gets is the record's own characters moved
// about. A record whose long reading passes always has '0' at place 1, '9'
// at 2, '0' or '1' at 3 (the type), '0' or '1' at 11 (the month's first
// digit) and 4, 5 or 2 at 13 (the number's first digit). A short reading
// that passes needs '0' at 1, '9' at 2, '1' at 3 (a MasterCard number has 16
// digits), '0' or '1' at 11 and '4' at 13. So when one of those five places
// of the short reading takes the character of a record place whose values
// it can never accept (place 1 fed from place 2, say), no text reads both
// ways, whatever the card and the name.
//
// A 25-character text read long: the long reading takes the name's first
// character into the record place that the table's 26th entry names. Every
// record place but the CSC's (8 to 10, not checked when reading) needs a
// digit, so unless that entry is 8, 9 or 10, a 13-digit Visa whose name does
// not start with a digit never reads both ways. One whose name starts with
// a digit can.
struct LengthAmbiguity {
    // No place of the short reading is bound to fail: some MasterCard and
    // 16-digit Visa texts may read as 13-digit Visa texts too.
    bool longTextsMayReadShort = false;
    // The table's 26th entry is a CSC place: a 13-digit Visa whose name
    // starts with a letter may read as a 16-digit card too.
    bool letterNamesMayReadLong = false;
};

[[nodiscard]] LengthAmbiguity LengthAmbiguityOf(const ScrambleTable& table);

// Neither of the above: under the table, only a 13-digit Visa whose name
// starts with a digit can be ambiguous. The tables veskary-cli init writes
// all keep lengths apart.
[[nodiscard]] bool KeepsCardLengthsApart(const ScrambleTable& table);

// The table of loaded settings. Settings without a valid key give no table
// either: a card text needs both.
[[nodiscard]] ScrambleTableLoad ScrambleTableFromSettings(const crypto::DeploymentSettingsLoad& load);

}  // namespace veskary::cardtext
