#pragma once

#include <CLI/CLI.hpp>

namespace veskary::cli {

CLI::App* AddEncryptCommand(CLI::App& parent);

// Reads one entry from standard input (prompting on a terminal) and runs the
// window's Go action on it. Returns the exit status.
int RunEncryptCommand();

}  // namespace veskary::cli
