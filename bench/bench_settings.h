#pragma once

#include "support/test_deployment.h"

#include <filesystem>

namespace veskary::bench {

using test::TestIvHex;
using test::TestKeyHex;
using test::TestScrambleTable;

// Deployment settings for the process, so the calls without key and IV run
// as they do in the program. The settings are read once, on the first
// cipher call, so this must exist before any benchmark runs.
class ScopedDeploymentSettings {
public:
    ScopedDeploymentSettings();
    ~ScopedDeploymentSettings();
    ScopedDeploymentSettings(const ScopedDeploymentSettings&) = delete;
    ScopedDeploymentSettings& operator=(const ScopedDeploymentSettings&) = delete;

private:
    std::filesystem::path m_dir;
};

}  // namespace veskary::bench
