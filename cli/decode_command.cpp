#include "cli/decode_command.h"

#include "cardtext/card_text_decoder.h"
#include "cardtext/scramble_table.h"
#include "cli/decoded_card_json.h"
#include "cli/exit_status.h"
#include "cli/trim.h"
#include "crypto/veskary_crypto.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace veskary::cli {
namespace {

constexpr char kStandardInputName[] = "-";

// Streams one input line by line through a single reused buffer, so memory
// stays the same however many lines there are. Returns whether every line
// decoded.
bool DecodeStream(std::istream& input, const std::string* file, const cardtext::CardTextDecoder& decoder,
                  std::string& line) {
    bool allDecoded = true;
    std::size_t lineNumber = 0;
    while (std::getline(input, line)) {
        ++lineNumber;
        const auto hexText = Trim(line);
        if (hexText.empty()) {
            continue;
        }
        const auto result = decoder.Decode(hexText);
        allDecoded = allDecoded && result.card.has_value();
        std::cout << DecodedCardJson(file, lineNumber, result) << '\n';
    }
    if (input.bad()) {
        std::cerr << "veskary-cli decode: cannot read " << (file != nullptr ? *file : "standard input") << '\n';
        return false;
    }
    return allDecoded;
}

}  // namespace

CLI::App* AddDecodeCommand(CLI::App& parent, DecodeOptions& options) {
    auto* command = parent.add_subcommand("decode", "Read card texts back, one JSON object per line");
    command->footer(
        "Decodes the card texts, one per line, of the files or standard input under the deployment\n"
        "settings. Each line gives line, type, number, month, year, csc and name (and file when files\n"
        "are named), or line and error when it holds no card record. Blank lines are skipped.\n"
        "Exit status: 0 every line decoded; 1 a line or a file failed; 2 usage error.");
    command->add_option("FILE", options.files, "Files of card texts; - or none for standard input");
    command->add_flag("--key-files", options.keyFiles,
                      "First load the key from ./VarData.ind and ./VarData.kmd, as a sending program that "
                      "calls InitializeCryptoInterface would");
    return command;
}

int RunDecodeCommand(const DecodeOptions& options) {
    const auto settings = cardtext::LoadScrambleTable();
    if (!settings.warning.empty()) {
        std::cerr << "veskary-cli decode: warning: " << settings.warning << '\n';
    }
    if (!settings.table) {
        std::cerr << "veskary-cli decode: encryption key is not configured: " << settings.reason << '\n';
        return kExitFailure;
    }
    if (options.keyFiles) {
        InitializeCryptoInterface();
    }
    const cardtext::CardTextDecoder decoder(*settings.table, DecryptString);
    std::string line;
    bool allDecoded = true;
    if (options.files.empty()) {
        allDecoded = DecodeStream(std::cin, nullptr, decoder, line);
    }
    for (const auto& file : options.files) {
        if (file == kStandardInputName) {
            allDecoded = DecodeStream(std::cin, &file, decoder, line) && allDecoded;
            continue;
        }
        std::ifstream input(file, std::ios::binary);
        if (!input) {
            std::cerr << "veskary-cli decode: cannot open " << file << ": " << std::strerror(errno) << '\n';
            allDecoded = false;
            continue;
        }
        allDecoded = DecodeStream(input, &file, decoder, line) && allDecoded;
    }
    if (!std::cout.flush()) {
        std::cerr << "veskary-cli decode: cannot write standard output\n";
        return kExitFailure;
    }
    return allDecoded ? kExitSuccess : kExitFailure;
}

}  // namespace veskary::cli
