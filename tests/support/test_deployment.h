#pragma once

#include "cardtext/card_record.h"
#include "cardtext/deployment.h"
#include "crypto/hex_text.h"

#include <string>

// The one deployment that the tests, the benchmarks and the fuzzers write:
// header-only, so programs without GoogleTest can use it too.
namespace veskary::test {

inline constexpr char kSettingsKeyHex[] = "133457799BBCDFF1";
inline constexpr char kSettingsIvHex[] = "0011223344556677";
inline constexpr cardtext::ScrambleTable kScrambleTable = {5,  12, 1,  28, 19, 7,  26, 3,  14, 22, 9,  17, 2, 25,
                                                            11, 20, 6,  27, 15, 8,  23, 4,  13, 18, 10, 24, 16, 21};

// The table as the settings file writes it: "5,12,1,...".
inline std::string ScrambleTableText() {
    std::string text;
    for (const int position : kScrambleTable) {
        text += (text.empty() ? "" : ",") + std::to_string(position);
    }
    return text;
}

// The text of a valid settings file with the key, IV and table above.
inline std::string TestSettingsText() {
    return std::string("# test deployment\n") + "key = " + kSettingsKeyHex + "\n" + "iv = " + kSettingsIvHex +
           "\n" + "scramble = " + ScrambleTableText() + "\n";
}

// The test deployment as a front end holds it, without a file; table
// replaces the record table where a test needs another.
inline cardtext::Deployment TestDeployment(const cardtext::ScrambleTable& table = kScrambleTable) {
    cardtext::Deployment deployment;
    crypto::HexToBytes(kSettingsKeyHex, deployment.settings.key.data(), deployment.settings.key.size());
    crypto::HexToBytes(kSettingsIvHex, deployment.settings.iv.data(), deployment.settings.iv.size());
    deployment.table = table;
    return deployment;
}

inline cardtext::DeploymentSource TestDeploymentSource() {
    return cardtext::DeploymentSource([] { return cardtext::DeploymentLoad{TestDeployment(), {}, {}, {}}; });
}

// The authenticated format's test deployment: the AES-256 key of the
// published AES examples, the same table.
inline constexpr char kAesKeyHex[] = "603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4";

inline std::string AesTestSettingsText() {
    return std::string("format = aes-256-gcm\nkey = ") + kAesKeyHex + "\nscramble = " + ScrambleTableText() + "\n";
}

inline cardtext::Deployment AesTestDeployment() {
    cardtext::Deployment deployment;
    deployment.settings.format = crypto::CardTextFormat::Aes256Gcm;
    crypto::HexToBytes(kAesKeyHex, deployment.settings.aesKey.data(), deployment.settings.aesKey.size());
    deployment.table = kScrambleTable;
    return deployment;
}

}  // namespace veskary::test
