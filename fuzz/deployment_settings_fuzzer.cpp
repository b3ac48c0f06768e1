// SPDX-License-Identifier: Apache-2.0
// The settings reader on arbitrary text: it gives settings or one fault,
// a table taken from them is always a whole position table, and the key
// check value of either format is six hex digits.
#include "fuzz_support.h"

#include "cardtext/scramble_table.h"
#include "cardtext/deployment.h"
#include "crypto/deployment_settings.h"
#include "crypto/hex_text.h"
#include "crypto/settings_fault_text.h"

#include <array>
#include <string_view>

// Takes one input through three stages, text to settings, settings to table and settings to
// deployment; a refusal at either of the first two ends the run with 0 once its fault has been
// checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using veskary::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto load = veskary::crypto::ParseDeploymentSettings(text, "fuzz.conf");
    // Exactly one of the two may be present; the dereference of load.fault below rests on it.
    Require(load.settings.has_value() != load.fault.has_value(), "settings and a fault, or neither");
    if (!load.settings) {
        Require(load.fault->path == "fuzz.conf", "the fault does not name the file");
        // With a start position of 0, rfind can match only at the very front, so this is a prefix
        // test.
        Require(veskary::crypto::SettingsFaultText(*load.fault).rfind("fuzz.conf", 0) == 0,
                "the words of the fault do not name the file");
        return 0;
    }
    const auto table = veskary::cardtext::ScrambleTableFromSettings(load);
    Require(table.table.has_value() != table.fault.has_value(), "a table and a fault, or neither");
    if (!table.table) {
        Require(veskary::crypto::SettingsFaultText(*table.fault).rfind("fuzz.conf", 0) == 0,
                "the words of the table's fault do not name the file");
        return 0;
    }
    std::array<bool, veskary::cardtext::kFullRecordLength + 1> seen{};
    for (const int position : *table.table) {
        // The range tests run first, so seen is never indexed outside 1..28; a second 5 finds
        // seen[5] already set and fails.
        Require(position >= 1 && position <= static_cast<int>(veskary::cardtext::kFullRecordLength) && !seen[position],
                "the position table is not a permutation of 1..28");
        seen[position] = true;
    }
    const auto deployment = veskary::cardtext::DeploymentFromSettings(load);
    Require(deployment.deployment.has_value(), "settings with a table give no deployment");
    const auto checkValue = deployment.deployment->format->KeyCheckValue();
    // Both tests are needed: six characters could be something other than hex digits, and hex
    // digits could be too many or too few.
    Require(checkValue.size() == 6 && veskary::crypto::IsHexText(checkValue.data(), checkValue.size()),
            "the key check value is not six hex digits");
    return 0;
}
