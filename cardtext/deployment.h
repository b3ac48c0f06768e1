#pragma once

#include "cardtext/card_record.h"
#include "cardtext/card_text_format.h"
#include "crypto/deployment_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veskary::cardtext {

// One reading of the deployment settings: the format with its key, and the
// record table, taken together from one version of the file, so a card text
// is never encrypted under one version's key with another's table. A front
// end holds one and passes it down to whatever makes or reads card texts.
struct Deployment {
    ScrambleTable table{};
    std::shared_ptr<const CardTextFormat> format;
};

// Either a deployment, or the one fault (naming the settings file and, where
// there is one, the line) why there is none. path names the file read;
// warning passes on the settings file's.
struct DeploymentLoad {
    std::optional<Deployment> deployment;
    std::optional<crypto::SettingsFault> fault;
    std::string path;
    std::optional<crypto::FileFault> warning;
};

// The deployment of loaded settings: the format they select, with their
// key, and the table their 'scramble' line gives.
[[nodiscard]] DeploymentLoad DeploymentFromSettings(const crypto::DeploymentSettingsLoad& load);

// Reads the settings the environment names. Running out of memory becomes a
// fault too.
[[nodiscard]] DeploymentLoad LoadDeployment();

// A front end's deployment: loaded on first use and, while no valid one has
// been found, loaded again on every use, so fixing the settings file is
// enough. Once valid it stays for the run, whatever happens to the file.
class DeploymentSource {
public:
    using Loader = std::function<DeploymentLoad()>;

    explicit DeploymentSource(Loader loader = LoadDeployment);

    const DeploymentLoad& Current();
    // What the last use loaded, without loading again; nothing before the
    // first use.
    const DeploymentLoad* Latest() const { return m_load ? &*m_load : nullptr; }

private:
    Loader m_loader;
    std::optional<DeploymentLoad> m_load;
};

}  // namespace veskary::cardtext
