#pragma once

#include "cardentry/entry_fault.h"
#include "cardtext/card_number.h"

#include <optional>
#include <string_view>

namespace veskary::cardentry {

// Checks the joined card number against the card type: the fault of the
// first rule the number breaks, or nothing when it passes.
std::optional<EntryFault> ValidateCardNumber(std::string_view cardNumber, cardtext::CardType cardType);

}  // namespace veskary::cardentry
