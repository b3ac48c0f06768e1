// SPDX-License-Identifier: Apache-2.0
// The card checks and the Go action on arbitrary field texts: exactly one
// message, and on success one card text that carries the whole entry.
#include "fake_form.h"
#include "fuzz_support.h"

#include "cardentry/card_messages.h"
#include "cardentry/go_action.h"
#include "cardtext/des_cbc_card_text.h"
#include "cardtext/card_record.h"
#include "crypto/veskary_crypto.h"
#include "support/test_deployment.h"

#include <string>
#include <vector>

namespace {

using veskary::fuzz::Require;
namespace cardentry = veskary::cardentry;
namespace cardtext = veskary::cardtext;
namespace messages = veskary::cardentry::messages;

std::string DecryptWithDefaultKey(const std::string& hex) {
    std::vector<char> plain(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hex.size()));
    Require(DecryptString(plain.data(), hex.c_str(), static_cast<int>(hex.size()), nullptr, nullptr) ==
                VESKARY_CRYPTO_OK,
            "the card text does not decrypt");
    return plain.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veskary::fuzz::UseFuzzSettings(veskary::fuzz::MakeTempDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    veskary::fuzz::InputReader input(data, size);
    veskary::test::FakeCardPlatform form;
    veskary::fuzz::FillForm(input, form);

    const auto checked = cardentry::CheckCardEntry(form);
    auto table = veskary::test::TestDeploymentSource();
    const bool succeeded = cardentry::RunGoAction(form, table);
    Require(form.messages.size() == 1, "a press did not show exactly one message");
    const auto& [text, caption] = form.messages.front();
    if (!succeeded) {
        Require(!checked.entry && text == cardentry::CheckedEntryMessage(checked) && caption == messages::kErrorCaption,
                "a failed press did not show its check's message under \"Error\"");
        Require(form.resultLines.empty() && form.clipboard == "clipboard before",
                "a failed press changed the result box or the clipboard");
        return 0;
    }
    Require(checked.entry.has_value(), "an entry that fails the checks was encrypted");
    Require(text == messages::kSuccess && caption == messages::kSuccessCaption, "no \"Success\" box");
    Require(form.resultLines.size() == 1 && form.clipboard == form.resultLines.front(),
            "the card text is not both the new result line and the clipboard text");
    const auto& entry = *checked.entry;
    Require(entry.record.size() == cardtext::kFullRecordLength ||
                entry.record.size() == cardtext::kShortVisaRecordLength,
            "the record does not have a width the reading side knows");
    const auto plaintext = cardtext::DesCbcPlaintext(entry.record, entry.name, veskary::fuzz::TestScrambleTable());
    Require(plaintext.size() <= cardtext::kMaxPlaintextLength, "the plaintext does not fit the card text");
    Require(DecryptWithDefaultKey(form.resultLines.front()) == plaintext,
            "the card text does not carry the whole entry");
    return 0;
}
