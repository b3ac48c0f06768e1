// SPDX-License-Identifier: Apache-2.0
// The card text decoder on arbitrary text, and on the card texts the Go
// action makes from arbitrary entries, which must read back as entered.
#include "fake_form.h"
#include "fuzz_support.h"

#include "cardentry/card_number_rules.h"
#include "cardtext/card_number.h"
#include "support/test_deployment.h"
#include "cardtext/card_text_decoder.h"
#include "cardentry/go_action.h"
#include "cardentry/latin1_text.h"

#include <string>
#include <string_view>

namespace {

using veskary::cardentry::CardField;
using veskary::fuzz::Require;
namespace cardentry = veskary::cardentry;
namespace cardtext = veskary::cardtext;

// The first byte chooses what the rest is.
constexpr std::uint8_t kEntryForTheGoAction = 1;

void CheckWellFormed(const cardtext::DecodeResult& result) {
    Require(result.card.has_value() == result.error.empty(), "a card and an error, or neither");
    if (!result.card) {
        return;
    }
    const auto& card = *result.card;
    std::string ignored;
    Require(card.cardType == cardtext::kMasterCard || card.cardType == cardtext::kVisa, "unknown card type");
    Require(cardentry::ValidateCardNumber(card.number, card.cardType, ignored), "a card number that fails its checks");
    Require(card.month.size() == 2 && card.month >= "01" && card.month <= "12", "a month outside 01..12");
    Require(card.year.size() == 4 && cardtext::IsAsciiDigits(card.year), "a year that is not four digits");
    Require(card.csc.size() == 3, "a CSC that is not three characters");
    Require(!card.name.empty(), "an empty name");
}

void CheckGoActionTextReadsBack(veskary::fuzz::InputReader& input, const cardtext::CardTextDecoder& decoder) {
    veskary::test::FakeCardPlatform form;
    veskary::fuzz::FillForm(input, form);
    auto table = veskary::test::TestDeploymentSource();
    if (!cardentry::RunGoAction(form, table, EncryptString)) {
        return;
    }
    const auto result = decoder.Decode(form.resultLines.at(0));
    CheckWellFormed(result);
    Require(result.card.has_value(), "a card text from the Go action does not decode");
    const auto field = [&form](CardField which) { return form.FieldText(which); };
    const auto& card = *result.card;
    Require(card.cardType == (form.cardType == cardtext::kMasterCard ? cardtext::kMasterCard : cardtext::kVisa),
            "the card type changed");
    Require(card.number == field(CardField::Part1) + field(CardField::Part2) + field(CardField::Part3) +
                               field(CardField::Part4),
            "the card number changed");
    Require(card.month == field(CardField::Month) && card.year == field(CardField::Year), "the expiry changed");
    Require(card.csc == cardentry::Utf8ToLatin1(field(CardField::Csc)), "the CSC changed");
    Require(card.name == cardentry::Utf8ToLatin1(field(CardField::Name)), "the name changed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veskary::fuzz::UseFuzzSettings(veskary::fuzz::MakeTempDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const cardtext::CardTextDecoder decoder(veskary::test::TestDeployment(), DecryptString);
    veskary::fuzz::InputReader input(data, size);
    if (input.Byte() == kEntryForTheGoAction) {
        CheckGoActionTextReadsBack(input, decoder);
    } else {
        const std::string text = input.Rest();
        CheckWellFormed(decoder.Decode(text));
    }
    return 0;
}
