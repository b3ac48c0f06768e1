// SPDX-License-Identifier: Apache-2.0
// The card checks and their seal on arbitrary field texts: a card text
// exactly when the checks pass, the checks' own fault otherwise, and a text
// that carries the whole entry.
#include "fake_form.h"
#include "fuzz_support.h"

#include "cardentry/card_entry_check.h"
#include "cardentry/card_entry_seal.h"
#include "cardtext/des_cbc_card_text.h"
#include "cardtext/card_record.h"
#include "crypto/veskary_crypto.h"
#include "support/test_deployment.h"

#include <string>
#include <variant>
#include <vector>

namespace {

using veskary::fuzz::Require;
namespace cardentry = veskary::cardentry;
namespace cardtext = veskary::cardtext;

// Aborts through Require unless the call reports VESKARY_CRYPTO_OK, so a text that is returned
// comes from a decryption that succeeded.
std::string DecryptWithDefaultKey(const std::string& hex) {
    std::vector<char> plain(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hex.size()));
    Require(DecryptString(plain.data(), hex.c_str(), static_cast<int>(hex.size()), nullptr, nullptr) ==
                VESKARY_CRYPTO_OK,
            "the card text does not decrypt");
    // Built from a char pointer, the string ends at the first zero byte, not at the buffer's size.
    return plain.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // This has to come before the first input, because the settings are read on the first cipher
    // call.
    veskary::fuzz::UseFuzzSettings(veskary::fuzz::MakeTempDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    veskary::fuzz::InputReader input(data, size);
    const auto [entry, today] = veskary::fuzz::FillForm(input);

    // The checks and the seal get the same entry and day, so their verdicts can be compared
    // directly.
    const auto checked = cardentry::CheckCardEntry(entry, today);
    const auto sealed = cardentry::SealCardEntry(entry, veskary::test::TestDeployment(), today);
    const auto* text = std::get_if<std::string>(&sealed);
    if (text == nullptr) {
        const auto* fault = std::get_if<cardentry::CardEntryFault>(&sealed);
        // A null fault is ruled out before it is dereferenced, and a seal that refuses an entry
        // the checks accept fails here too.
        Require(fault != nullptr && !checked.entry && *fault == checked.fault,
                "a refused entry did not get its check's fault");
        return 0;
    }
    Require(checked.entry.has_value(), "an entry that fails the checks was encrypted");
    const auto& accepted = *checked.entry;
    Require(accepted.record.size() == cardtext::kFullRecordLength ||
                accepted.record.size() == cardtext::kShortVisaRecordLength,
            "the record does not have a width the reading side knows");
    // Rebuilt from the accepted record and name, not from the raw entry, so the decrypted text is
    // compared with what the checks let through.
    const auto plaintext = cardtext::DesCbcPlaintext(accepted.record, accepted.name, veskary::fuzz::TestScrambleTable());
    Require(plaintext.size() <= cardtext::kMaxPlaintextLength, "the plaintext does not fit the card text");
    Require(DecryptWithDefaultKey(*text) == plaintext, "the card text does not carry the whole entry");
    return 0;
}
