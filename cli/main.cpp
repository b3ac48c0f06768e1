#include "cli/decode_command.h"
#include "cli/encrypt_command.h"
#include "cli/exit_status.h"
#include "cli/init_command.h"
#include "cli/keyfiles_command.h"
#include "crypto/process_hardening.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    using namespace veskary::cli;
    if (!veskary::crypto::HardenProcess()) {
        std::cerr << "veskary-cli: cannot keep card data out of core dumps and away from other processes; "
                     "not starting\n";
        return kExitFailure;
    }
    // The decoder streams millions of lines; C stdio is never used alongside.
    std::ios::sync_with_stdio(false);

    CLI::App app("Veskary console tool: encrypt a card entry as the window does, read card texts back,\n"
                 "and write the deployment settings and key files.",
                 "veskary-cli");
    app.set_version_flag("--version", std::string("veskary-cli ") + VESKARY_VERSION);
    app.require_subcommand(1);

    DecodeOptions decodeOptions;
    InitOptions initOptions;
    KeyFilesOptions keyFilesOptions;
    const auto* encrypt = AddEncryptCommand(app);
    const auto* decode = AddDecodeCommand(app, decodeOptions);
    const auto* init = AddInitCommand(app, initOptions);
    const auto* keyFiles = AddKeyFilesCommand(app, keyFilesOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == kExitSuccess ? kExitSuccess : kExitUsage;
    }
    if (encrypt->parsed()) {
        return RunEncryptCommand(*encrypt);
    }
    if (decode->parsed()) {
        return RunDecodeCommand(decodeOptions);
    }
    if (init->parsed()) {
        return RunInitCommand(initOptions);
    }
    if (keyFiles->parsed()) {
        return RunKeyFilesCommand(keyFilesOptions);
    }
    return kExitUsage;
}
