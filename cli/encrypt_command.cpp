#include "cli/encrypt_command.h"

#include "cardentry/go_action.h"
#include "cli/console_platform.h"
#include "cli/entry_prompt.h"
#include "cli/entry_reader.h"
#include "cli/exit_status.h"
#include "cardtext/scramble_table.h"
#include "crypto/veskary_crypto.h"

#include <unistd.h>

#include <iostream>

namespace veskary::cli {

CLI::App* AddEncryptCommand(CLI::App& parent) {
    auto* command = parent.add_subcommand(
        "encrypt", "Encrypt one card entry from standard input, as the window's Go button does");
    command->footer(
        "The entry is read as name=value lines; type, month and year must be given:\n"
        "  type=mastercard|visa  number=...  month=MM  year=YYYY  csc=...  name=...\n"
        "On a terminal it asks for each field instead, the CSC without echo. Card data is never\n"
        "taken from the command line. The card text goes to standard output.\n"
        "Exit status: 0 encrypted; 1 a check failed (its message on standard error); 2 usage error.");
    // Anything left over is refused with its own message rather than CLI11's,
    // which would repeat the arguments, card data included, on the screen.
    command->allow_extras();
    return command;
}

int RunEncryptCommand(const CLI::App& command) {
    if (!command.remaining().empty()) {
        std::cerr << "veskary-cli encrypt: card data is read from standard input, never from the command line,\n"
                     "where it would show in the process list and the shell history.\n"
                     "Run with --help for more information.\n";
        return kExitUsage;
    }
    const auto read =
        ::isatty(STDIN_FILENO) ? PromptForEntry(std::cin, std::cerr, STDIN_FILENO) : ReadEntryLines(std::cin);
    if (!read.entry) {
        std::cerr << "veskary-cli encrypt: " << read.error << '\n';
        return kExitUsage;
    }
    cardtext::ScrambleTableSource table;
    if (const auto& warning = table.Current().warning; !warning.empty()) {
        std::cerr << "veskary-cli encrypt: warning: " << warning << '\n';
    }
    ConsoleCardEntryPlatform form(*read.entry, std::cout, std::cerr);
    return cardentry::RunGoAction(form, table, EncryptString) ? kExitSuccess : kExitFailure;
}

}  // namespace veskary::cli
