#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace veskary::cli {

struct DecodeOptions {
    std::vector<std::string> files;
    bool keyFiles = false;
};

CLI::App* AddDecodeCommand(CLI::App& parent, DecodeOptions& options);

// Decodes every card text of the files (standard input when there are none),
// one JSON object per line. Returns the exit status.
int RunDecodeCommand(const DecodeOptions& options);

}  // namespace veskary::cli
