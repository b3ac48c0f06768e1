#include "cardentry/card_entry_check.h"
#include "cardentry/card_entry_seal.h"
#include "cardentry/go_action.h"
#include "cardtext/card_text_decoder.h"
#include "cardtext/des_cbc_card_text.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "residue/residue.h"
#include "residue/residue_card.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace veskary {
namespace {

using test::kResidueCardNumber;
using test::kResidueNameLatin1;
using test::kResidueNameUtf8;

constexpr cardentry::CalendarDate kToday{2026, 6};

cardentry::CardEntry Form() {
    cardentry::CardEntry form;
    form.type = cardtext::CardType::Visa;
    form.number = secure::SecureString(kResidueCardNumber);
    form.month = secure::SecureString("07");
    form.year = secure::SecureString("2029");
    form.csc = secure::SecureString("123");
    form.name = secure::SecureString(kResidueNameUtf8);
    return form;
}

struct Format {
    const char* name;
    cardtext::Deployment deployment;
    bool des;
};

Format Des() { return {"des-cbc", test::TestDeployment(), true}; }
Format Aes() { return {"aes-256-gcm", test::AesTestDeployment(), false}; }

// The format's key in every form it takes, added to secrets.
test::Secrets WithKeysOf(const Format& format, test::Secrets secrets = {}) {
    if (format.des) {
        secrets.AddDesKey("DES key", test::TestKeyBytes());
    } else {
        secrets.AddAesKey("AES key", test::AesTestKeyBytes());
    }
    return secrets;
}

// The card in every form it takes on the way, and the format's key.
test::Secrets CardAndKeys(const Format& format) {
    const auto form = Form();
    const auto checked = cardentry::CheckCardEntry(form, kToday);
    const auto plaintext = cardtext::DesCbcPlaintext(checked.entry->record, checked.entry->name, test::TestScrambleTable());
    test::Secrets secrets = test::ResidueCardSecrets();
    secrets.Add("scrambled record", std::string_view(plaintext.data(), 16));
    return WithKeysOf(format, std::move(secrets));
}

std::string CardTextOf(const cardtext::Deployment& deployment) {
    const auto checked = cardentry::CheckCardEntry(Form(), kToday);
    std::string text;
    EXPECT_EQ(cardentry::MakeCardText(*checked.entry, deployment, text), VESKARY_CRYPTO_OK);
    return text;
}

TEST(CardTextResidue, SealingAnEntryLeavesNoCardOrKey) {
    for (const auto& format : {Des(), Aes()}) {
        SCOPED_TRACE(format.name);
        const auto form = Form();
        const std::optional<cardtext::Deployment> deployment = format.deployment;
        bool made = false;
        // Sealing draws a nonce, and the first draw on a thread sets up its
        // random generator: millions of steps, so that format is searched
        // once at the end.
        EXPECT_TRUE(test::LeavesNoResidue(
            CardAndKeys(format),
            [&] {
                made = std::holds_alternative<std::string>(
                    cardentry::SealCardEntry(form, deployment, kToday));
            },
            format.des ? test::Searched::GivenUpAtEveryStep : test::Searched::GivenUp));
        EXPECT_TRUE(made);
    }
}

TEST(CardTextResidue, DecodingLeavesNoCardOrKey) {
    for (const auto& format : {Des(), Aes()}) {
        SCOPED_TRACE(format.name);
        const std::string text = CardTextOf(format.deployment);
        const cardtext::CardTextDecoder decoder(format.deployment);
        bool decoded = false;
        EXPECT_TRUE(test::LeavesNoResidue(
            CardAndKeys(format),
            [&] {
                const auto result = decoder.Decode(text);
                decoded = result.card && result.card->number == std::string_view(kResidueCardNumber) &&
                          result.card->name == std::string_view(kResidueNameLatin1);
            },
            test::Searched::GivenUpAtEveryStep));
        EXPECT_TRUE(decoded);
    }
}

// A text that decrypts yet is refused still had its plaintext in the
// decoder's buffers: a DES text with a block added, an AES text whose tag
// fails.
TEST(CardTextResidue, ARefusedTextLeavesNoCard) {
    for (const auto& format : {Des(), Aes()}) {
        SCOPED_TRACE(format.name);
        std::string text = CardTextOf(format.deployment);
        if (format.des) {
            text += text.substr(0, 16);
        } else {
            text.back() = text.back() == '0' ? '1' : '0';
        }
        const cardtext::CardTextDecoder decoder(format.deployment);
        bool refused = false;
        EXPECT_TRUE(test::LeavesNoResidue(
            CardAndKeys(format), [&] { refused = !decoder.Decode(text).card.has_value(); },
            test::Searched::GivenUpAtEveryStep));
        EXPECT_TRUE(refused);
    }
}

// The format holds its key, with the DES key schedule built once, and a
// decoder holds a copy: a deployment let go takes every one of them with it.
TEST(CardTextResidue, ADeploymentLetGoLeavesNoKey) {
    for (const auto& format : {Des(), Aes()}) {
        SCOPED_TRACE(format.name);
        const auto make = format.des ? [] { return test::TestDeployment(); } : [] { return test::AesTestDeployment(); };
        bool decoded = false;
        // Sealing draws a nonce: searched once at the end, as above.
        EXPECT_TRUE(test::LeavesNoResidue(
            WithKeysOf(format),
            [&] {
                const auto deployment = make();
                const cardtext::CardTextDecoder decoder(deployment);
                decoded = decoder.Decode(CardTextOf(deployment)).card.has_value();
            },
            test::Searched::GivenUp));
        EXPECT_TRUE(decoded);
    }
}

}  // namespace
}  // namespace veskary
