#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace veskary::cli {

// What is wrong with the arguments that command (a subcommand, or the
// program itself with its name empty) was given but does not take, or
// nothing when there are none. Only an option's name is ever repeated:
// what follows it may be card data.
std::optional<std::string> LeftoverProblem(const CLI::App& command, const std::string& name);

// The message for arguments that named no command.
std::string MissingCommandProblem(const CLI::App& app, int argc, const char* const* argv);

}  // namespace veskary::cli
