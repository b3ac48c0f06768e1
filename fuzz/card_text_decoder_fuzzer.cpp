// SPDX-License-Identifier: Apache-2.0
// The card text decoder on arbitrary text, and on the card texts the Go
// action makes from arbitrary entries, which must read back as entered; for
// the DES format and the authenticated one, whose texts must also be refused
// by the other format's decoder and once any one character is changed.
#include "fake_form.h"
#include "fuzz_support.h"

#include "cardentry/card_number_rules.h"
#include "cardtext/card_number.h"
#include "support/test_deployment.h"
#include "cardtext/card_text_decoder.h"
#include "cardentry/card_entry_seal.h"
#include "cardentry/latin1_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

using veskary::fuzz::Require;
namespace cardentry = veskary::cardentry;
namespace cardtext = veskary::cardtext;

// The first byte chooses what the rest is; any other value is text for the
// DES decoder.
constexpr std::uint8_t kEntryForTheGoAction = 1;
constexpr std::uint8_t kTextForTheAuthenticatedDecoder = 0xA2;
constexpr std::uint8_t kEntryForTheAuthenticatedGoAction = 0xA3;

void CheckWellFormed(const cardtext::DecodeResult& result) {
    Require(result.card.has_value() == (result.fault == cardtext::DecodeFault::None),
            "a card and a fault, or neither");
    if (!result.card) {
        return;
    }
    const auto& card = *result.card;
    Require(!cardentry::ValidateCardNumber(card.number, card.cardType), "a card number that fails its checks");
    const std::string_view month = card.month;
    Require(month.size() == 2 && month >= "01" && month <= "12", "a month outside 01..12");
    Require(card.year.size() == 4 && cardtext::IsAsciiDigits(card.year), "a year that is not four digits");
    Require(card.csc.size() == 3, "a CSC that is not three characters");
    Require(!card.name.empty(), "an empty name");
}

// Returns the card text, or nothing when the entry fails its checks.
std::string CheckGoActionTextReadsBack(veskary::fuzz::InputReader& input, const cardtext::Deployment& deployment,
                                       const cardtext::CardTextDecoder& decoder) {
    const auto [form, today] = veskary::fuzz::FillForm(input);
    const auto sealed = cardentry::SealCardEntry(form, deployment, today);
    const auto* text = std::get_if<std::string>(&sealed);
    if (text == nullptr) {
        return {};
    }
    const auto result = decoder.Decode(*text);
    CheckWellFormed(result);
    Require(result.card.has_value(), "a card text from the Go action does not decode");
    const auto& card = *result.card;
    Require(card.cardType == form.type, "the card type changed");
    Require(card.number == form.number, "the card number changed");
    Require(card.month == form.month && card.year == form.year, "the expiry changed");
    Require(card.csc == cardentry::Utf8ToLatin1(form.csc), "the CSC changed");
    Require(card.name == cardentry::Utf8ToLatin1(form.name), "the name changed");
    return *text;
}

// An authenticated text is refused by the DES decoder, and by its own once
// the character the input picks is changed to another hex digit.
void CheckAuthenticatedTextResistsChange(veskary::fuzz::InputReader& input, const std::string& text,
                                         const cardtext::CardTextDecoder& desDecoder,
                                         const cardtext::CardTextDecoder& aesDecoder) {
    Require(!desDecoder.Decode(text).card, "an authenticated text decodes under the DES settings");
    constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t at = (std::size_t{input.Byte()} << 8 | input.Byte()) % text.size();
    std::string changed = text;
    const int value = text[at] <= '9' ? text[at] - '0' : text[at] - 'A' + 10;
    changed[at] = kDigits[(value + 1 + input.Byte() % 15) % 16];
    Require(!aesDecoder.Decode(changed).card, "a changed authenticated text decodes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veskary::fuzz::UseFuzzSettings(veskary::fuzz::MakeTempDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const cardtext::CardTextDecoder decoder(veskary::test::TestDeployment());
    static const cardtext::CardTextDecoder aesDecoder(veskary::test::AesTestDeployment());
    veskary::fuzz::InputReader input(data, size);
    const std::uint8_t mode = input.Byte();
    if (mode == kEntryForTheGoAction) {
        const auto text = CheckGoActionTextReadsBack(input, veskary::test::TestDeployment(), decoder);
        Require(text.empty() || !aesDecoder.Decode(text).card, "a DES text decodes under the authenticated settings");
    } else if (mode == kEntryForTheAuthenticatedGoAction) {
        const auto text = CheckGoActionTextReadsBack(input, veskary::test::AesTestDeployment(), aesDecoder);
        if (!text.empty()) {
            CheckAuthenticatedTextResistsChange(input, text, decoder, aesDecoder);
        }
    } else if (mode == kTextForTheAuthenticatedDecoder) {
        CheckWellFormed(aesDecoder.Decode(input.Rest()));
    } else {
        const std::string text = input.Rest();
        CheckWellFormed(decoder.Decode(text));
    }
    return 0;
}
