#pragma once

#include "cardtext/card_record.h"
#include "crypto/deployment_settings.h"

#include <optional>
#include <string>

namespace veskary::cardtext {

// The deployment's record table, or the one reason (naming the settings
// file and line) why there is none.
struct ScrambleTableLoad {
    std::optional<ScrambleTable> table;
    std::string reason;
};

// The table of loaded settings. Settings without a valid key give no table
// either: a card text needs both.
[[nodiscard]] ScrambleTableLoad ScrambleTableFromSettings(const crypto::DeploymentSettingsLoad& load);

}  // namespace veskary::cardtext
