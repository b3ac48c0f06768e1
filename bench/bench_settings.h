#pragma once

#include "cardentry/card_record.h"

#include <filesystem>

namespace veskary::bench {

inline constexpr char kKeyHex[] = "133457799BBCDFF1";
inline constexpr char kIvHex[] = "0011223344556677";
inline constexpr cardentry::ScrambleTable kScrambleTable = {5,  12, 1,  28, 19, 7,  26, 3,  14, 22, 9,  17, 2, 25,
                                                            11, 20, 6,  27, 15, 8,  23, 4,  13, 18, 10, 24, 16, 21};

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
