/*
 * Builds the usage error texts from what CLI11 left unparsed or, when no command was named, from
 * the raw arguments. Options are cut to their names before they enter a message.
 */
#include "cli/argument_errors.h"

#include <string_view>

namespace veskary::cli {
namespace {

// "--name=value" and "-nvalue" without their values.
std::string OptionName(std::string_view argument) {
    if (argument.substr(0, 2) == "--") {
        // Without '=' find gives npos, so --json is kept whole.
        return std::string(argument.substr(0, argument.find('=')));
    }
    return std::string(argument.substr(0, 2));
}

std::string CommandList(const CLI::App& app) {
    std::string list;
    // The empty filter lists every subcommand defined; the overload without arguments gives only
    // those parsed.
    for (const auto* command : app.get_subcommands({})) {
        list += "\n  " + command->get_name();
    }
    return list;
}

}  // namespace

std::optional<std::string> LeftoverProblem(const CLI::App& command, const std::string& name) {
    const auto leftovers = command.remaining();
    if (leftovers.empty()) {
        return std::nullopt;
    }
    const std::string_view first = leftovers.front();
    // A lone '-' counts as no option and falls through to the messages below.
    if (first.size() > 1 && first.front() == '-') {
        return "unknown option " + OptionName(first);
    }
    if (name == "encrypt") {
        return "encrypt reads the entry from standard input: veskary-cli encrypt < FILE";
    }
    return "takes no argument of that kind; see --help";
}

std::string MissingCommandProblem(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Options are stepped over; the first other word is taken for the command.
        if (!argument.empty() && argument.front() != '-') {
            return "unknown command '" + std::string(argument) + "'; the commands are:" + CommandList(app);
        }
    }
    return "a command is required:" + CommandList(app);
}

}  // namespace veskary::cli
