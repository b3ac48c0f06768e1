#pragma once

#include "crypto/deployment_settings.h"

#include <CLI/CLI.hpp>

#include <string>

namespace veskary::cli {

struct InitOptions {
    // Empty for the default place; an empty --output is refused.
    std::string output;
    bool force = false;
    // The card text format the file selects, by its name; des-cbc writes no
    // 'format' line.
    std::string format = crypto::kDesCbcFormatName;
};

CLI::App* AddInitCommand(CLI::App& parent, InitOptions& options);

// Writes a new deployment settings file with a random key, IV and table (no
// IV for aes-256-gcm) and prints its path and the key check value of its
// key. Returns the exit status.
int RunInitCommand(const InitOptions& options);

}  // namespace veskary::cli
