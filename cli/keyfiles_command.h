#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace veskary::cli {

struct KeyFilesOptions {
    int index = 0;
    int lines = 101;
    std::string dir = ".";
    bool force = false;
};

CLI::App* AddKeyFilesCommand(CLI::App& parent, KeyFilesOptions& options);

// Writes VarData.ind and VarData.kmd with fresh random keys, the key material
// wrapped under the deployment key. Returns the exit status.
int RunKeyFilesCommand(const KeyFilesOptions& options);

}  // namespace veskary::cli
