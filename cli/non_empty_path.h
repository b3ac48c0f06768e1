#pragma once

#include <CLI/CLI.hpp>

namespace veskary::cli {

// Refuses an empty path, which would otherwise quietly mean the default
// place or the current folder.
inline CLI::Validator NonEmptyPath() {
    return CLI::Validator([](const std::string& path) { return path.empty() ? "the path is empty" : ""; },
                          "PATH");
}

}  // namespace veskary::cli
