#pragma once

#include <string>
#include <string_view>

namespace veskary::cli {

// The program's name, as a user calls it and as its messages begin.
inline constexpr char kProgramName[] = "veskary-cli";

// How a line the tool writes to standard error begins, so that a script
// running several commands shows which one spoke: "veskary-cli decode: " for
// a command's, "veskary-cli: " for the program's own (no command).
inline std::string MessagePrefix(std::string_view command = {}) {
    std::string prefix = kProgramName;
    if (!command.empty()) {
        prefix.append(" ").append(command);
    }
    return prefix.append(": ");
}

}  // namespace veskary::cli
