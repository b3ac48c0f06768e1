#pragma once

#include <CLI/CLI.hpp>

namespace veskary::cli {

struct CheckOptions {
    bool json = false;
};

CLI::App* AddCheckCommand(CLI::App& parent, CheckOptions& options);

// Prints what the program would use here. Returns 0 when a card can be
// encrypted, 1 when not.
int RunCheckCommand(const CheckOptions& options);

}  // namespace veskary::cli
