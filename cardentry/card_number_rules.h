#pragma once

#include <string_view>

namespace veskary::cardentry {

// Checks the joined card number against the card type (0 MasterCard, any
// other value Visa): the message the user sees for the first rule the number
// breaks, or nullptr when it passes.
const char* ValidateCardNumber(std::string_view cardNumber, int cardType);

}  // namespace veskary::cardentry
