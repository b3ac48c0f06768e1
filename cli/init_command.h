#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace veskary::cli {

struct InitOptions {
    // Empty for the default place; an empty --output is refused.
    std::string output;
    bool force = false;
};

CLI::App* AddInitCommand(CLI::App& parent, InitOptions& options);

// Writes a new deployment settings file with a random key, IV and table and
// prints its path. Returns the exit status.
int RunInitCommand(const InitOptions& options);

}  // namespace veskary::cli
