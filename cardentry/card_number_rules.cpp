/*
 * Runs the cardtext number rules and translates a broken one into an EntryFault, with None
 * becoming an empty optional.
 */
#include "cardentry/card_number_rules.h"

namespace veskary::cardentry {

std::optional<EntryFault> ValidateCardNumber(std::string_view cardNumber, cardtext::CardType cardType) {
    const auto fault = cardtext::CheckCardNumber(cardNumber, cardType);
    return fault == cardtext::CardNumberFault::None ? std::nullopt : std::optional(EntryFaultOf(fault));
}

}  // namespace veskary::cardentry
