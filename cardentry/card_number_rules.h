#pragma once

#include <string>
#include <string_view>

namespace veskary::cardentry {

inline constexpr int kMasterCard = 0;
inline constexpr int kVisa = 1;

// Checks the joined card number against the card type (0 MasterCard, any
// other value Visa). On failure assigns the one message that explains it and
// returns false; on success leaves message alone.
bool ValidateCardNumber(std::string_view cardNumber, int cardType, std::string& message);

// True when every character is an ASCII digit; nothing locale- or
// Unicode-dependent decides what a digit is.
bool IsAsciiDigits(std::string_view text);

// The Luhn check of ISO/IEC 7812-1 over ASCII digits.
bool PassesLuhnCheck(std::string_view digits);

}  // namespace veskary::cardentry
