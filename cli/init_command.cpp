#include "cli/init_command.h"

#include "cardtext/deployment.h"
#include "cli/exit_status.h"
#include "cli/non_empty_path.h"
#include "cli/private_file.h"
#include "cli/secure_random.h"
#include "cli/standard_streams.h"
#include "crypto/deployment_settings.h"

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
        "veskary-cli check shows, to compare with the reading side), never the key. Its table never\n"
        "lets a MasterCard or 16-digit Visa text read as a 13-digit Visa one.");
    command
        ->add_option("--output", options.output,
                     "Where to write it (default: $VESKARY_CONFIG, else the user's "
                     "$XDG_CONFIG_HOME/veskary/veskary.conf)")
        ->check(NonEmptyPath());
    command->add_flag("--force", options.force, "Replace an existing file");
    command
        ->add_option("--format", options.format,
                     "The card text format: des-cbc (the default, what readers speak today) or aes-256-gcm "
                     "(authenticated; both sides must move to it together)")
        ->check(CLI::IsMember({std::string(crypto::CardTextFormatName(crypto::CardTextFormat::DesCbc)),
                               std::string(crypto::CardTextFormatName(crypto::CardTextFormat::Aes256Gcm))}))
        ->option_text("FORMAT");
    return command;
}

int RunInitCommand(const InitOptions& options) {
    const std::string path =
        options.output.empty() ? crypto::DeploymentSettingsCandidates().front() : options.output;
    // The option accepts only the names of the formats.
    const auto format = crypto::CardTextFormatNamed(options.format).value_or(crypto::CardTextFormat::DesCbc);
    const bool authenticated = format == crypto::CardTextFormat::Aes256Gcm;
    auto key = RandomKeyHex(authenticated ? crypto::kAesKeySize : crypto::kDesKeySize);
    auto iv = authenticated ? std::optional<secure::SecureString>(secure::SecureString()) : RandomKeyHex();
    const auto table = RandomScrambleTable();
    if (!key || !iv || !table) {
        std::cerr << "veskary-cli init: the random generator failed; nothing was written\n";
        return kExitFailure;
    }
    secure::SecureString text("# Veskary deployment settings, written by veskary-cli init.\n"
                              "# Shared with the party that reads the card texts back and with nobody else.\n");
    if (authenticated) {
        text += std::string("format = ") + crypto::CardTextFormatName(format) + "\n";
    }
    text += "key = ";
    text += *key;
    if (!authenticated) {
        text += "\niv = ";
        text += *iv;
    }
    text += "\nscramble = " + ScrambleTableText(*table) + "\n";
    // What the file will say is read back from the text itself, so the key
    // check value printed is that of the key written.
    const auto written = cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(text, path));
    if (!written.deployment) {
        std::cerr << "veskary-cli init: " << written.reason << "; nothing was written\n";
        return kExitFailure;
    }
    const PrivateFileContent file{path, text};
    // A file whose path and key check value nobody saw is taken back: the
    // report counts as seen once standard output is closed, which is
    // where some outputs first say that a write was lost.
    const auto failure = WritePrivateFiles({&file, 1}, options.force, path + ".lock", [&] {
        std::cout << path << '\n';
        std::cout << "key check value: " << cardtext::KeyCheckValue(*written.deployment) << '\n';
        return CloseStandardOutput();
    });
    if (!failure.empty()) {
        std::cerr << "veskary-cli init: " << failure << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace veskary::cli
