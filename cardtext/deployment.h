#pragma once

#include "cardtext/card_record.h"
#include "crypto/deployment_settings.h"
#include "secure/secure_string.h"

#include <functional>
#include <optional>
#include <string>

namespace veskary::cardtext {

// One reading of the deployment settings: key, IV and record table taken
// together from one version of the file, so a card text is never encrypted
// under one version's key with another's table. A front end holds one and
// passes it down to whatever makes or reads card texts.
struct Deployment {
    crypto::DeploymentSettings settings;
    ScrambleTable table{};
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

// The DES key and IV as the cipher takes them: 16 hex digits each.
struct CipherKeyTexts {
    secure::SecureString key;
    secure::SecureString iv;
};

// The deployment of loaded settings: their key and IV with the table their
// 'scramble' line gives.
[[nodiscard]] DeploymentLoad DeploymentFromSettings(const crypto::DeploymentSettingsLoad& load);

// Reads the settings the environment names. Running out of memory becomes a
// fault too.
[[nodiscard]] DeploymentLoad LoadDeployment();

CipherKeyTexts CipherKeyTextsOf(const crypto::DeploymentSettings& settings);

// The key check value of the deployment's key (DES or AES, as its format
// says), to compare with the party that reads the card texts back.
std::string KeyCheckValue(const Deployment& deployment);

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
