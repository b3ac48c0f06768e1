#include "cli/encrypt_command.h"

#include "cardentry/go_action.h"
#include "cli/console_platform.h"
#include "cli/entry_prompt.h"
#include "cli/entry_reader.h"
#include "cli/exit_status.h"
#include "cli/line_reader.h"
#include "cardtext/deployment.h"

#include <unistd.h>

#include <iostream>

namespace veskary::cli {

CLI::App* AddEncryptCommand(CLI::App& parent) {
    auto* command = parent.add_subcommand(
        "encrypt", "Encrypt one card entry from standard input, as the window's Go button does");
    command->footer(
        "The entry is read as name=value lines; type, month and year must be given:\n"
        "  type=mastercard|visa  number=...  month=MM  year=YYYY  csc=...  name=...\n"
        "The number may be grouped by spaces, dashes or dots; the year is this year or one of the nine\n"
        "after it. On a terminal it asks for each field instead, the CSC without echo. Card data is\n"
        "never taken from the command line. The card text goes to standard output.\n"
        "Exit status: 0 encrypted; 1 a check failed (its message on standard error), input could not\n"
        "be read or had a line over 64 KiB, or standard output could not be written; 2 usage error,\n"
        "or an entry not in the form above (such as a number of more than 16 characters).");
    // Anything left over is refused with the tool's own message rather than
    // CLI11's, which would repeat the arguments, card data included.
    command->allow_extras();
    return command;
}

int RunEncryptCommand() {
    const auto today = LocalToday();
    LineReader input(STDIN_FILENO);
    const auto read = ::isatty(STDIN_FILENO) ? PromptForEntry(input, std::cerr, STDIN_FILENO, today.year)
                                             : ReadEntryLines(input, today.year);
    if (!read.entry) {
        std::cerr << kEncryptPrefix << read.error << '\n';
        return read.usageError ? kExitUsage : kExitFailure;
    }
    cardtext::DeploymentSource deployments;
    if (const auto& warning = deployments.Current().warning; !warning.empty()) {
        std::cerr << "veskary-cli encrypt: warning: " << warning << '\n';
    }
    ConsoleCardEntryPlatform form(*read.entry, std::cout, std::cerr);
    return cardentry::RunGoAction(form, deployments) ? kExitSuccess : kExitFailure;
}

}  // namespace veskary::cli
