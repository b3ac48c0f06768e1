#pragma once

#include "cardentry/card_entry.h"
#include "cardtext/card_number.h"

#include <optional>
#include <string_view>

namespace veskary::library {

// The card type a caller passes (VESKARY_CARD_MASTERCARD or
// VESKARY_CARD_VISA), or nothing for any other value.
std::optional<cardtext::CardType> CardTypeOfArgument(int cardType);

// The C API's constant for a card type.
int CardTypeArgument(cardtext::CardType type);

// The texts of a card entry as a caller of the library hands them over.
struct GivenFields {
    cardtext::CardType type = cardtext::CardType::MasterCard;
    std::string_view number, month, year, csc, name;
};

// The entry as the window would take it: a whole number, grouped or not,
// as its paste reads it; the name in upper case as its name box keeps it.
cardentry::CardEntry GivenCardEntry(const GivenFields& fields);

}  // namespace veskary::library
