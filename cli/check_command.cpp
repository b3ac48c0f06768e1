#include "cli/check_command.h"

#include "cli/check_report.h"
#include "cli/exit_status.h"

#include <iostream>

namespace veskary::cli {

CLI::App* AddCheckCommand(CLI::App& parent, CheckOptions& options) {
    auto* command = parent.add_subcommand("check", "Show the settings, key check values and key files in use here");
    command->footer(
        "Shows where the deployment settings were looked for and found, whether they are valid and\n"
        "why not, the file that init --force replaced when it is kept beside them (FILE.old), the\n"
        "card text format they name, the key check value of the configured key (DES or AES, as the\n"
        "format says) and a warning when it is a weak or semi-weak DES key, the key files of the\n"
        "working directory as InitializeCryptoInterface reads them (the key line they select and its\n"
        "key check value, or why the configured key stays), and whether the table keeps card lengths\n"
        "apart. Compare key check values with the party that reads the card texts back; no key is\n"
        "ever printed.\n"
        "Exit status: 0 a card can be encrypted; 1 it cannot, or standard output could not be\n"
        "written; 2 usage error.");
    command->add_flag("--json", options.json, "Print the same as one JSON document");
    return command;
}

int RunCheckCommand(const CheckOptions& options) {
    const auto report = BuildCheckReport({});
    // The text report ends its own last line; the JSON document does not, so a newline is added.
    std::cout << (options.json ? CheckReportJson(report) + "\n" : CheckReportText(report));
    // The status follows the settings alone: key files that do not load or table warnings leave it
    // unchanged.
    return report.CanEncrypt() ? kExitSuccess : kExitFailure;
}

}  // namespace veskary::cli
