#include "cli/argument_errors.h"
#include "cli/check_command.h"
#include "cli/decode_command.h"
#include "cli/encrypt_command.h"
#include "cli/exit_status.h"
#include "cli/init_command.h"
#include "cli/keyfiles_command.h"
#include "cli/message_prefix.h"
#include "cli/standard_streams.h"
#include "secure/process_hardening.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace {

using namespace veskary::cli;

int UsageError(const std::string& prefix, const std::string& problem) {
    std::cerr << prefix << problem << "\nRun with --help for more information.\n";
    return kExitUsage;
}

// The parsed command, the program itself when there is none.
const CLI::App& ChosenCommand(const CLI::App& app) {
    const auto chosen = app.get_subcommands();
    // Either way the result refers to an object that outlives the list, so PrefixOf can tell by
    // address whether a command was chosen.
    return chosen.empty() ? app : *chosen.front();
}

std::string PrefixOf(const CLI::App& app) {
    const auto& command = ChosenCommand(app);
    return MessagePrefix(&command == &app ? "" : command.get_name());
}

int Run(CLI::App& app, int argc, char** argv, const DecodeOptions& decodeOptions, const InitOptions& initOptions,
        const KeyFilesOptions& keyFilesOptions, const CheckOptions& checkOptions) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& success) {
        return app.exit(success);
    } catch (const CLI::RequiredError& error) {
        if (app.get_subcommands().empty()) {
            return UsageError(MessagePrefix(), MissingCommandProblem(app, argc, argv));
        }
        app.exit(error);
        return kExitUsage;
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return kExitUsage;
    }
    for (const CLI::App* command : {static_cast<const CLI::App*>(&app), &ChosenCommand(app)}) {
        if (const auto problem = LeftoverProblem(*command, command == &app ? "" : command->get_name())) {
            return UsageError(PrefixOf(app), *problem);
        }
    }
    const auto& name = ChosenCommand(app).get_name();
    if (name == "encrypt") {
        return RunEncryptCommand();
    }
    if (name == "decode") {
        return RunDecodeCommand(decodeOptions);
    }
    if (name == "init") {
        return RunInitCommand(initOptions);
    }
    if (name == "check") {
        return RunCheckCommand(checkOptions);
    }
    return RunKeyFilesCommand(keyFilesOptions);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto hardening = veskary::secure::HardenProcess(); !hardening.ok()) {
        std::cerr << MessagePrefix() << "cannot keep card data out of core dumps and away from other processes ("
                  << veskary::secure::HardeningFailureReason(hardening) << "); not starting\n";
        return kExitFailure;
    }
    KeepStandardStreamsTaken();
    // Past a file-size limit a write then fails with EFBIG and is reported
    // and undone like any other failed write; the signal would end the
    // program part way through, with no word of what was lost.
    std::signal(SIGXFSZ, SIG_IGN);
    // The same for output to a pipe or socket nobody reads any more: the
    // write fails with EPIPE, and init and keyfiles put the old files back.
    std::signal(SIGPIPE, SIG_IGN);
    // The decoder streams millions of lines; C stdio is never used alongside.
    std::ios::sync_with_stdio(false);
    WipeStandardOutputAsItGoes();

    CLI::App app("Veskary console tool: encrypt a card entry as the window does, read card texts back,\n"
                 "write the deployment settings and key files, and check what is in use.",
                 kProgramName);
    app.set_version_flag("--version", std::string(kProgramName) + " " + VESKARY_VERSION);
    app.require_subcommand(1);
    // Left-over arguments get the tool's own message, which never repeats
    // what followed an option.
    app.allow_extras();

    DecodeOptions decodeOptions;
    InitOptions initOptions;
    KeyFilesOptions keyFilesOptions;
    CheckOptions checkOptions;
    AddEncryptCommand(app);
    AddDecodeCommand(app, decodeOptions)->allow_extras();
    AddInitCommand(app, initOptions)->allow_extras();
    AddKeyFilesCommand(app, keyFilesOptions)->allow_extras();
    AddCheckCommand(app, checkOptions)->allow_extras();

    const int status = Run(app, argc, argv, decodeOptions, initOptions, keyFilesOptions, checkOptions);
    const bool outputWritten = FinishStandardOutput(PrefixOf(app));
    // After the last output: writing it copies card data through registers
    // that the first call of a library function saves on the stack.
    veskary::secure::WipeUnusedStack();
    return outputWritten ? status : kExitFailure;
}
