#pragma once

#include "cardtext/deployment.h"

namespace veskary::library {

// The deployment the library's card functions work under: the settings the
// environment names, read at every call until one finds them valid and
// then kept for the process, as the configured key is. Under des-cbc, once
// InitializeCryptoInterface has loaded the key files, their key and IV
// stand in for the settings' own, as they do for EncryptString. Only
// running out of memory throws.
[[nodiscard]] cardtext::DeploymentLoad LibraryDeployment();

}  // namespace veskary::library
