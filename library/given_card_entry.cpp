/*
 * Translates a C caller's card type and texts into the card entry the checks work on, and a card
 * type back into its C constant.
 */
#include "library/given_card_entry.h"

#include "cardentry/card_number_paste.h"
#include "cardentry/latin1_text.h"
#include "crypto/veskary_crypto.h"

namespace veskary::library {

// An unknown value is not replaced by a default: EncryptEntryOn turns the empty result into an
// invalid argument.
std::optional<cardtext::CardType> CardTypeOfArgument(int cardType) {
    switch (cardType) {
    case VESKARY_CARD_MASTERCARD:
        return cardtext::CardType::MasterCard;
    case VESKARY_CARD_VISA:
        return cardtext::CardType::Visa;
    default:
        return std::nullopt;
    }
}

int CardTypeArgument(cardtext::CardType type) {
    // Any type other than MasterCard is reported as Visa.
    return type == cardtext::CardType::MasterCard ? VESKARY_CARD_MASTERCARD : VESKARY_CARD_VISA;
}

cardentry::CardEntry GivenCardEntry(const GivenFields& fields) {
    cardentry::CardEntry entry;
    entry.type = fields.type;
    // Any other text is taken as typed, for the checks to judge.
    auto whole = cardentry::WholeCardNumber(fields.number);
    // The caller's text is used only when WholeCardNumber finds no whole number in it.
    entry.number = whole ? std::move(*whole) : secure::SecureString(fields.number);
    // Month, year and CSC go in as given.
    entry.month = secure::SecureString(fields.month);
    entry.year = secure::SecureString(fields.year);
    entry.csc = secure::SecureString(fields.csc);
    entry.name = cardentry::UpperCaseLatin1Letters(fields.name);
    return entry;
}

}  // namespace veskary::library
