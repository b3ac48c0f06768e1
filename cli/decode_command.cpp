#include "cli/decode_command.h"

#include "cardtext/card_text_decoder.h"
#include "cardtext/deployment.h"
#include "cardtext/des_cbc_card_text.h"
#include "cli/decoded_card_json.h"
#include "cli/exit_status.h"
#include "cli/line_reader.h"
#include "cli/message_prefix.h"
#include "crypto/file_fault_text.h"
#include "crypto/file_names.h"
#include "crypto/key_files.h"
#include "crypto/key_files_fault_text.h"
#include "crypto/settings_fault_text.h"
#include "secure/trim_space.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace veskary::cli {
namespace {

constexpr char kStandardInputName[] = "-";
constexpr char kEmptyLine[] = "empty line";

std::string NameOf(const std::string* file) { return file != nullptr ? *file : "standard input"; }

// Streams one input line by line through fixed buffers, so memory stays the
// same however many lines there are and however long one is. Returns
// whether every line decoded.
bool DecodeStream(LineReader& input, const std::string* file, const cardtext::CardTextDecoder& decoder) {
    const std::string tooLong = "line longer than " + std::to_string(kMaxLineLength) + " bytes";
    bool allDecoded = true;
    std::size_t lineNumber = 0;
    // Once an answer is lost, no one reads the rest: decoding stops there.
    for (auto read = input.Next(); read != LineReader::Result::End && std::cout; read = input.Next()) {
        if (read == LineReader::Result::Failed) {
            std::cerr << MessagePrefix("decode") << "cannot read " << NameOf(file) << ": "
                      << std::strerror(input.error()) << '\n';
            return false;
        }
        ++lineNumber;
        if (read == LineReader::Result::TooLong) {
            std::cout << RefusedLineJson(file, lineNumber, tooLong).view() << '\n';
            allDecoded = false;
            continue;
        }
        // Every line gets its one answer, a blank one too: a program that
        // writes a line and waits for the answer must get one.
        const auto hexText = secure::TrimSpace(input.line());
        if (hexText.empty()) {
            std::cout << RefusedLineJson(file, lineNumber, kEmptyLine).view() << '\n';
            allDecoded = false;
            continue;
        }
        const auto result = decoder.Decode(hexText);
        allDecoded = allDecoded && result.card.has_value();
        std::cout << DecodedCardJson(file, lineNumber, result).view() << '\n';
    }
    return allDecoded;
}

// Each answer goes out before the decoder waits for more input, so a
// program that feeds it a line at a time gets the answer at once, while a
// batch that is all there goes out in full buffers. When it cannot go out,
// the decoder does not wait for lines whose answers would be lost too.
void AnswerBeforeWaiting(LineReader& input) {
    input.SetBeforeWait([] { return static_cast<bool>(std::cout.flush()); });
}

bool DecodeFile(const std::string& file, const cardtext::CardTextDecoder& decoder) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << MessagePrefix("decode") << "cannot open " << file << ": " << std::strerror(errno) << '\n';
        return false;
    }
    bool allDecoded = false;
    {
        LineReader input(fd);
        AnswerBeforeWaiting(input);
        allDecoded = DecodeStream(input, &file, decoder);
    }
    ::close(fd);
    return allDecoded;
}

// The deployment with the key and IV that the key files of the working
// directory select, read as InitializeCryptoInterface reads them for a
// sending program; the deployment's own, with a warning that says why, where
// they select none.
cardtext::Deployment WithKeyFiles(const cardtext::Deployment& configured) {
    cardtext::Deployment deployment = configured;
    const crypto::KeyFilePaths paths;
    const auto report = crypto::ReadKeyFiles(deployment.format->KeyFilesDeploymentKey(), paths);
    const auto warningPrefix = MessagePrefix("decode") + "warning: ";
    switch (report.outcome) {
    case crypto::KeyFilesReport::Outcome::Absent:
        std::cerr << warningPrefix << "no key files: " << paths.material
                  << " is missing; decoding under the configured key\n";
        break;
    case crypto::KeyFilesReport::Outcome::KeyStays:
        std::cerr << warningPrefix << "the key files do not load: " << crypto::KeyFilesFaultText(*report.fault)
                  << "; decoding under the configured key\n";
        break;
    case crypto::KeyFilesReport::Outcome::Loaded:
        if (!report.indexFromFile) {
            std::cerr << warningPrefix << paths.index << " gives no key index from 0 to " << crypto::kMaxKeyIndex
                      << "; key line " << report.materialLine << " of " << paths.material
                      << " is used, as a sending program would\n";
        }
        deployment.format = cardtext::DesCbcFormat(report.key, report.iv);
        break;
    }
    return deployment;
}

}  // namespace

CLI::App* AddDecodeCommand(CLI::App& parent, DecodeOptions& options) {
    auto* command = parent.add_subcommand("decode", "Read card texts back, one JSON object per line");
    command->footer(
        "Decodes the card texts, one per line, of the files or standard input under the deployment\n"
        "settings. Each line gives line, type, number, month, year, csc and name (and file when files\n"
        "are named), or line and error when it holds no single card record (also for a line over\n"
        "64 KiB, which is passed over). Every line gets exactly one answer: a blank one gets\n"
        "{\"line\":N,\"error\":\"empty line\"}. Hex may be in either case. Only texts of the format the\n"
        "settings name are read: a changed, cut or joined aes-256-gcm text, or a text of the other\n"
        "format, is \"not a card text under these settings\". Each answer is written before decode\n"
        "waits for more input, so one decoder can be fed a line at a time.\n"
        "Exit status: 0 every line decoded; 1 a line or a file failed, or standard output could not\n"
        "be written; 2 usage error.");
    command->add_option("FILE", options.files, "Files of card texts; - or none for standard input")
        ->option_text("...");
    command->add_flag("--key-files", options.keyFiles,
                      std::string("First load the key from ") + crypto::kKeyIndexPath.c_str() + " and " +
                          crypto::kKeyMaterialPath.c_str() + ", as a sending program that "
                      "calls InitializeCryptoInterface would; warns and keeps the configured key where they "
                      "are missing or do not load");
    return command;
}

int RunDecodeCommand(const DecodeOptions& options) {
    const auto load = cardtext::LoadDeployment();
    if (load.warning) {
        std::cerr << MessagePrefix("decode") << "warning: " << crypto::FileFaultText(*load.warning) << '\n';
    }
    if (!load.deployment) {
        std::cerr << MessagePrefix("decode") << "encryption key is not configured: "
                  << crypto::SettingsFaultText(*load.fault) << '\n';
        return kExitFailure;
    }
    if (options.keyFiles && load.deployment->format->KeyFilesDeploymentKey() == nullptr) {
        std::cerr << MessagePrefix("decode") << "--key-files: " << load.path << " selects format "
                  << load.deployment->format->Name()
                  << ", whose key the key files never replace\n";
        return kExitFailure;
    }
    const cardtext::CardTextDecoder decoder(options.keyFiles ? WithKeyFiles(*load.deployment) : *load.deployment);
    // Standard input may be named more than once; it is read on from where
    // it stopped.
    LineReader standardInput(STDIN_FILENO);
    AnswerBeforeWaiting(standardInput);
    bool allDecoded = true;
    if (options.files.empty()) {
        allDecoded = DecodeStream(standardInput, nullptr, decoder);
    }
    for (const auto& file : options.files) {
        if (!std::cout) {
            break;
        }
        const bool decoded =
            file == kStandardInputName ? DecodeStream(standardInput, &file, decoder) : DecodeFile(file, decoder);
        allDecoded = decoded && allDecoded;
    }
    return allDecoded ? kExitSuccess : kExitFailure;
}

}  // namespace veskary::cli
