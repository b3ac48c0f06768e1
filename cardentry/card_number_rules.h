#pragma once

#include <string>
#include <string_view>

namespace veskary::cardentry {

// The message the user sees for the first rule the card number breaks.
// Returns nullptr when the number passes.
const char* CardNumberMessage(std::string_view cardNumber, int cardType);

// Checks the joined card number against the card type (0 MasterCard, any
// other value Visa). On failure assigns the one message that explains it and
// returns false; on success leaves message alone.
bool ValidateCardNumber(std::string_view cardNumber, int cardType, std::string& message);

}  // namespace veskary::cardentry
