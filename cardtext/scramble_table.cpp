#include "cardtext/scramble_table.h"

#include "crypto/text_trim.h"

#include <array>
#include <charconv>
#include <utility>

namespace veskary::cardtext {
namespace {

ScrambleTableLoad Refuse(const crypto::DeploymentSettingsLoad& load, const std::string& what) {
    return {std::nullopt, load.path + ":" + std::to_string(load.settings->scrambleLine) + ": " + what};
}

}  // namespace

ScrambleTableLoad ScrambleTableFromSettings(const crypto::DeploymentSettingsLoad& load) {
    if (!load.settings) {
        return {std::nullopt, load.reason};
    }
    if (load.settings->scrambleLine == 0) {
        return {std::nullopt, load.path + ": 'scramble' is missing"};
    }
    std::string_view value = load.settings->scramble;
    ScrambleTable table{};
    std::array<bool, kFullRecordLength + 1> used{};
    std::size_t count = 0;
    while (true) {
        const auto comma = value.find(',');
        const auto item = crypto::TrimSpace(value.substr(0, comma));
        int position = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), position);
        if (item.empty() || error != std::errc() || end != item.data() + item.size() || count == table.size()) {
            return Refuse(load, "'scramble' must be 28 comma-separated numbers");
        }
        if (position < 1 || position > static_cast<int>(kFullRecordLength)) {
            return Refuse(load, "'scramble' holds " + std::string(item) + ", outside 1..28");
        }
        if (used[position]) {
            return Refuse(load, "'scramble' holds " + std::string(item) + " twice");
        }
        used[position] = true;
        table[count++] = position;
        if (comma == std::string_view::npos) {
            break;
        }
        value = value.substr(comma + 1);
    }
    if (count != table.size()) {
        return Refuse(load, "'scramble' must be 28 comma-separated numbers");
    }
    return {table, {}};
}

}  // namespace veskary::cardtext
