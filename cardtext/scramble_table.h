#pragma once

#include "cardtext/card_record.h"
#include "crypto/deployment_settings.h"

#include <functional>
#include <optional>
#include <string>

namespace veskary::cardtext {

// The deployment's record table, or the one reason (naming the settings
// file and line) why there is none. warning passes on the settings file's.
struct ScrambleTableLoad {
    std::optional<ScrambleTable> table;
    std::string reason;
    std::string warning;
};

// The table of loaded settings. Settings without a valid key give no table
// either: a card text needs both.
[[nodiscard]] ScrambleTableLoad ScrambleTableFromSettings(const crypto::DeploymentSettingsLoad& load);

// Reads the deployment settings the environment names and takes their table.
[[nodiscard]] ScrambleTableLoad LoadScrambleTable();

// A front end's table: loaded on first use and, while no valid one has been
// found, loaded again on every use, so fixing the settings file is enough.
// Once valid it stays for the run.
class ScrambleTableSource {
public:
    using Loader = std::function<ScrambleTableLoad()>;

    explicit ScrambleTableSource(Loader loader = LoadScrambleTable);

    const ScrambleTableLoad& Current();

private:
    Loader m_loader;
    std::optional<ScrambleTableLoad> m_load;
};

}  // namespace veskary::cardtext
