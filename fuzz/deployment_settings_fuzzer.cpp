// SPDX-License-Identifier: Apache-2.0
// The settings reader on arbitrary text: it gives settings or one reason,
// and settings it gives always hold a whole position table.
#include "fuzz_support.h"

#include "crypto/deployment_settings.h"

#include <array>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using veskary::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto load = veskary::crypto::ParseDeploymentSettings(text, "fuzz.conf");
    Require(load.settings.has_value() == load.reason.empty(), "settings and a reason, or neither");
    if (!load.settings) {
        Require(load.reason.rfind("fuzz.conf", 0) == 0, "the reason does not name the file");
        return 0;
    }
    std::array<bool, veskary::crypto::kScrambleTableSize + 1> seen{};
    for (const int position : load.settings->scrambleTable) {
        Require(position >= 1 && position <= static_cast<int>(veskary::crypto::kScrambleTableSize) && !seen[position],
                "the position table is not a permutation of 1..28");
        seen[position] = true;
    }
    return 0;
}
