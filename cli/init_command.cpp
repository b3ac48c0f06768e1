#include "cli/init_command.h"

#include "cardtext/deployment.h"
#include "cli/exit_status.h"
#include "cli/message_prefix.h"
#include "cli/non_empty_path.h"
#include "cli/private_file.h"
#include "cli/replaced_file_backup.h"
#include "cli/secure_random.h"
#include "cli/standard_streams.h"
#include "cli/write_fault_text.h"
#include "crypto/deployment_settings.h"
#include "crypto/file_names.h"
#include "crypto/settings_fault_text.h"

#include <iostream>

namespace veskary::cli {
namespace {

// Joins the positions with commas and leaves none at either end: the separator is empty only while
// the text is, so positions 2, 0, 1 become "2,0,1".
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
        "lets a MasterCard or 16-digit Visa text read as a 13-digit Visa one, and its DES key is none\n"
        "of the weak or semi-weak keys. --force keeps the file it replaces beside it as FILE.old\n"
        "(owner only) and prints that name: mv FILE.old FILE puts the old key back.");
    command
        ->add_option("--output", options.output,
                     std::string("Where to write it (default: $VESKARY_CONFIG, else the user's $XDG_CONFIG_HOME/") +
                         crypto::kSettingsFolderName + "/" + crypto::kSettingsFileName + ")")
        ->check(NonEmptyPath());
    command->add_flag("--force", options.force, "Replace an existing file, keeping it as FILE.old");
    command
        ->add_option("--format", options.format,
                     "The card text format: des-cbc (the default, what readers speak today) or aes-256-gcm "
                     "(authenticated; both sides must move to it together)")
        ->check(CLI::IsMember({std::string(crypto::kDesCbcFormatName), std::string(crypto::kAes256GcmFormatName)}))
        ->option_text("FORMAT");
    return command;
}

int RunInitCommand(const InitOptions& options) {
    const std::string path =
        options.output.empty() ? crypto::DeploymentSettingsCandidates().front() : options.output;
    // The option accepts only the names of the formats.
    const bool authenticated = options.format == crypto::kAes256GcmFormatName;
    auto key = authenticated ? RandomKeyHex(crypto::kAesKeySize) : RandomDesKeyHex();
    auto iv = authenticated ? std::optional<secure::SecureString>(secure::SecureString()) : RandomKeyHex();
    const auto table = RandomScrambleTable();
    if (!key || !iv || !table) {
        std::cerr << MessagePrefix("init") << "the random generator failed; nothing was written\n";
        return kExitFailure;
    }
    secure::SecureString text("# Veskary deployment settings, written by veskary-cli init.\n"
                              "# Shared with the party that reads the card texts back and with nobody else.\n");
    if (authenticated) {
        text += std::string("format = ") + crypto::kAes256GcmFormatName + "\n";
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
        std::cerr << MessagePrefix("init") << crypto::SettingsFaultText(*written.fault) << "; nothing was written\n";
        return kExitFailure;
    }
    // The key replaced may be the live one: it is kept, so that a rotation
    // made by mistake can be undone, or nothing is replaced. The copy is
    // made and taken back under the writers' lock, so two runs never keep
    // each other's files.
    ReplacedFileBackup backup;
    LockedStep keepReplaced;
    if (options.force) {
        keepReplaced.begin = [&] {
            auto refusal = backup.Keep(path);
            if (refusal) {
                refusal->nothingWritten = true;
            }
            return refusal;
        };
        keepReplaced.undo = [&] { return backup.TakeBack(); };
    }
    const PrivateFileContent file{path, text};
    // A file whose path and key check value nobody saw is taken back: the
    // report counts as seen once standard output is closed, which is
    // where some outputs first say that a write was lost.
    const auto announce = [&] {
        std::cout << path << '\n';
        std::cout << "key check value: " << written.deployment->format->KeyCheckValue() << '\n';
        if (backup.kept()) {
            std::cout << "replaced file kept as: " << backup.name().string() << '\n';
        }
        return StandardOutputFault(CloseStandardOutput());
    };
    if (const auto failure = WritePrivateFiles({&file, 1}, options.force, path + ".lock", announce, keepReplaced)) {
        std::cerr << MessagePrefix("init") << WriteFailureText(*failure) << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace veskary::cli
