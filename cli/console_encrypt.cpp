#include "cli/console_encrypt.h"

#include "cardentry/card_entry_seal.h"
#include "cardentry/card_messages.h"
#include "cardtext/deployment.h"
#include "cli/entry_prompt.h"
#include "cli/entry_reader.h"
#include "cli/exit_status.h"
#include "cli/message_prefix.h"
#include "crypto/file_fault_text.h"
#include "crypto/settings_fault_text.h"
#include "crypto/veskary_crypto.h"

#include <unistd.h>

#include <string>
#include <variant>

namespace veskary::cli {
namespace {

// The text that says why the entry gave no card text.
std::string FaultText(const cardentry::SealedEntry& sealed, const cardtext::DeploymentLoad& load) {
    if (const auto* fault = std::get_if<cardentry::CardEntryFault>(&sealed)) {
        return cardentry::EntryFaultText(*fault);
    }
    const auto& fault = std::get<cardentry::SealingFault>(sealed);
    std::string text = cardentry::SealingFaultMessage(fault);
    if (fault.kind == cardentry::SealingFault::Kind::NoDeployment) {
        text += ": " + crypto::SettingsFaultText(*load.fault);
    }
    return text;
}

// A script reads one line for each refusal, even when the settings path
// it names holds a line break.
std::string OneLine(std::string text) {
    for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, ": ");
    }
    return text;
}

}  // namespace

int EncryptEntry(LineReader& input, int inputFd, std::ostream& out, std::ostream& err, cardentry::CalendarDate today) {
    const auto read =
        ::isatty(inputFd) ? PromptForEntry(input, err, inputFd, today.year) : ReadEntryLines(input, today.year);
    if (!read.entry) {
        err << MessagePrefix("encrypt") << read.error << '\n';
        return read.usageError ? kExitUsage : kExitFailure;
    }
    const cardtext::DeploymentLoad load = cardtext::LoadDeployment();
    if (load.warning) {
        err << MessagePrefix("encrypt") << "warning: " << crypto::FileFaultText(*load.warning) << '\n';
    }
    const auto sealed = cardentry::SealCardEntry(*read.entry, load.deployment, today);
    if (const auto* text = std::get_if<std::string>(&sealed)) {
        // The line on standard output is the hand-over: a console has no
        // clipboard or confirmation box to add.
        out << *text << '\n';
        return kExitSuccess;
    }
    err << MessagePrefix("encrypt") << OneLine(FaultText(sealed, load)) << '\n' << std::flush;
    return kExitFailure;
}

}  // namespace veskary::cli
