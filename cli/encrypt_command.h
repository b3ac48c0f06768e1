#pragma once

#include <CLI/CLI.hpp>

namespace veskary::cli {

CLI::App* AddEncryptCommand(CLI::App& parent);

// Reads one entry from standard input (prompting on a terminal) and makes
// its card text, as the window's Go does, by today's local date. Returns the
// exit status.
int RunEncryptCommand();

}  // namespace veskary::cli
