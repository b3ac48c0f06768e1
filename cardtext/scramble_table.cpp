#include "cardtext/scramble_table.h"

#include "crypto/text_trim.h"

#include <array>
#include <charconv>
#include <new>
#include <utility>

namespace veskary::cardtext {
namespace {

ScrambleTableLoad Refuse(const crypto::DeploymentSettingsLoad& load, const std::string& what) {
    return {std::nullopt, load.path + ":" + std::to_string(load.settings->scrambleLine) + ": " + what, load.warning};
}

}  // namespace

ScrambleTableLoad ScrambleTableFromSettings(const crypto::DeploymentSettingsLoad& load) {
    if (!load.settings) {
        return {std::nullopt, load.reason, load.warning};
    }
    if (load.settings->scrambleLine == 0) {
        return {std::nullopt, load.path + ": 'scramble' is missing", load.warning};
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
    return {table, {}, load.warning};
}

ScrambleTableLoad LoadScrambleTable() {
    try {
        return ScrambleTableFromSettings(crypto::FindDeploymentSettings());
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "out of memory while reading the deployment settings", {}};
    }
}

ScrambleTableSource::ScrambleTableSource(Loader loader) : m_loader(std::move(loader)) {}

const ScrambleTableLoad& ScrambleTableSource::Current() {
    if (!m_load || !m_load->table) {
        m_load = m_loader();
    }
    return *m_load;
}

}  // namespace veskary::cardtext
