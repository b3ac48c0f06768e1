// SPDX-License-Identifier: Apache-2.0
// Reads a card text back as the receiving side does, with the library and
// the deployment settings named by VESKARY_CONFIG: prints the 28-character
// record on one line and the name on the next.
#include "cardtext/card_record.h"
#include "cardentry/latin1_text.h"
#include "cardtext/deployment.h"
#include "crypto/settings_fault_text.h"
#include "crypto/veskary_crypto.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: decode_card_text HEX_TEXT\n";
        return 2;
    }
    const auto load = veskary::cardtext::LoadDeployment();
    if (!load.deployment) {
        std::cerr << veskary::crypto::SettingsFaultText(*load.fault) << '\n';
        return 2;
    }
    const std::string hex = argv[1];
    std::vector<char> plain(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hex.size()));
    // The configured key: the library reads the same settings.
    if (DecryptString(plain.data(), hex.c_str(), static_cast<int>(hex.size()), nullptr, nullptr) != VESKARY_CRYPTO_OK) {
        std::cerr << "DecryptString failed\n";
        return 1;
    }
    const std::string text(plain.data());
    if (text.size() < veskary::cardtext::kFullRecordLength) {
        std::cerr << "the text is shorter than a card record\n";
        return 1;
    }
    const auto record = veskary::cardtext::UnscrambleCardRecord(
        std::string_view(text).substr(0, veskary::cardtext::kFullRecordLength), veskary::cardtext::kFullRecordLength,
        load.deployment->table);
    std::cout << record.view() << '\n'
              << veskary::cardentry::Latin1ToUtf8(text.substr(veskary::cardtext::kFullRecordLength)) << '\n';
    return 0;
}
