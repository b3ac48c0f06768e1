#pragma once

#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_record.h"
#include "cardtext/deployment.h"
#include "cardtext/des_cbc_card_text.h"
#include "crypto/hex_text.h"
#include "support/known_answers.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

// The one deployment that the tests, the benchmarks and the fuzzers write,
// as tests/data/known_answers.txt gives it: header-only, so programs without
// GoogleTest can use it too.
namespace veskary::test {

inline const KnownFormat& DesKnownAnswers() { return KnownAnswers("des-cbc"); }
inline const KnownFormat& AesKnownAnswers() { return KnownAnswers("aes-256-gcm"); }

inline const char* TestKeyHex() { return DesKnownAnswers().Setting("key").c_str(); }
inline const char* TestIvHex() { return DesKnownAnswers().Setting("iv").c_str(); }

// The table as the settings file writes it: "5,12,1,...".
inline const std::string& ScrambleTableText() { return DesKnownAnswers().Setting("scramble"); }

// The table read here rather than by the settings reader under test, so a
// test can compare that reader's table with it.
inline const cardtext::ScrambleTable& TestScrambleTable() {
    static const cardtext::ScrambleTable table = [] {
        cardtext::ScrambleTable positions{};
        std::size_t count = 0;
        std::size_t start = 0;
        const std::string& text = ScrambleTableText();
        for (std::size_t comma = 0; comma != std::string::npos; start = comma + 1) {
            comma = text.find(',', start);
            if (count == positions.size()) {
                throw std::runtime_error("the test table has more than 28 positions");
            }
            positions[count++] = std::stoi(text.substr(start, comma - start));
        }
        if (count != positions.size()) {
            throw std::runtime_error("the test table has fewer than 28 positions");
        }
        return positions;
    }();
    return table;
}

// The key and IV lines of the settings file, for tests that write the rest
// themselves.
inline std::string TestKeyAndIvLines() {
    return std::string("key = ") + TestKeyHex() + "\niv = " + TestIvHex() + "\n";
}

// The text of a valid settings file with the key, IV and table above.
inline std::string TestSettingsText() { return DesKnownAnswers().settingsText; }

// The test deployment as a front end holds it, without a file; table
// replaces the record table where a test needs another.
inline cardtext::DesKeyBytes TestKeyBytes() {
    cardtext::DesKeyBytes key;
    crypto::HexToBytes(TestKeyHex(), key.data(), key.size());
    return key;
}

inline cardtext::DesIvBytes TestIvBytes() {
    cardtext::DesIvBytes iv;
    crypto::HexToBytes(TestIvHex(), iv.data(), iv.size());
    return iv;
}

inline cardtext::Deployment TestDeployment(const cardtext::ScrambleTable& table = TestScrambleTable()) {
    return {table, cardtext::DesCbcFormat(TestKeyBytes(), TestIvBytes())};
}

inline cardtext::DeploymentSource TestDeploymentSource() {
    return cardtext::DeploymentSource([] { return cardtext::DeploymentLoad{TestDeployment(), {}, {}, {}}; });
}

// The authenticated format's test deployment: its own key, the same table.
inline const char* AesTestKeyHex() { return AesKnownAnswers().Setting("key").c_str(); }

inline std::string AesTestSettingsText() { return AesKnownAnswers().settingsText; }

inline cardtext::AesKey AesTestKeyBytes() {
    cardtext::AesKey key;
    crypto::HexToBytes(AesTestKeyHex(), key.data(), key.size());
    return key;
}

inline std::shared_ptr<const cardtext::AuthenticatedCardTextFormat> AesTestFormat() {
    return std::make_shared<const cardtext::AuthenticatedCardTextFormat>(AesTestKeyBytes());
}

inline cardtext::Deployment AesTestDeployment() { return {TestScrambleTable(), AesTestFormat()}; }

}  // namespace veskary::test
