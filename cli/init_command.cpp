#include "cli/init_command.h"

#include "cli/exit_status.h"
#include "cli/non_empty_path.h"
#include "cli/private_file.h"
#include "cli/secure_random.h"
#include "cardtext/deployment.h"
#include "crypto/deployment_settings.h"

#include <openssl/crypto.h>

#include <iostream>

namespace veskary::cli {
namespace {

std::string ScrambleTableText(const cardtext::ScrambleTable& table) {
    std::string text;
    for (const int position : table) {
        text += (text.empty() ? "" : ",") + std::to_string(position);
    }
    return text;
}

}  // namespace

CLI::App* AddInitCommand(CLI::App& parent, InitOptions& options) {
    auto* command =
        parent.add_subcommand("init", "Write a new deployment settings file with a random key, IV and table");
    command->footer(
        "The file is readable by its owner only; share it with the party that reads the card texts\n"
        "back and with nobody else. Prints the file's path and the key check value of its key (what\n"
        "veskary-cli check and the window show, to compare with the reading party), never the key.\n"
        "Its table never lets a MasterCard or 16-digit Visa text read as a 13-digit Visa one.");
    command
        ->add_option("--output", options.output,
                     "Where to write it (default: $VESKARY_CONFIG, else the user's "
                     "$XDG_CONFIG_HOME/veskary/veskary.conf)")
        ->check(NonEmptyPath());
    command->add_flag("--force", options.force, "Replace an existing file");
    return command;
}

int RunInitCommand(const InitOptions& options) {
    const std::string path =
        options.output.empty() ? crypto::DeploymentSettingsCandidates().front() : options.output;
    auto key = RandomKeyHex();
    auto iv = RandomKeyHex();
    const auto table = RandomScrambleTable();
    if (!key || !iv || !table) {
        std::cerr << "veskary-cli init: the random generator failed; nothing was written\n";
        return kExitFailure;
    }
    const crypto::SecureString text =
        crypto::SecureString("# Veskary deployment settings, written by veskary-cli init.\n"
                             "# Shared with the party that reads the card texts back and with nobody else.\n"
                             "key = ") +
        *key + "\niv = " + *iv + "\nscramble = " + ScrambleTableText(*table) + "\n";
    const PrivateFileContent file{path, text};
    const auto failure = WritePrivateFiles({&file, 1}, options.force);
    if (!failure.empty()) {
        std::cerr << "veskary-cli init: " << failure << '\n';
        return kExitFailure;
    }
    // Read back as every front end reads it, so the value shown is the one
    // they will show.
    const auto written = cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(text, path));
    std::cout << path << '\n';
    if (written.deployment) {
        std::cout << "key check value: " << cardtext::KeyCheckValue(*written.deployment) << '\n';
    }
    return kExitSuccess;
}

}  // namespace veskary::cli
