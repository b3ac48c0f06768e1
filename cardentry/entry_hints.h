#pragma once

#include "cardentry/entry_fault.h"
#include "cardtext/card_number.h"

#include <optional>
#include <string_view>

namespace veskary::cardentry {

// Hints while the user types. A hint names a field that can no longer pass
// Go, whatever is typed next, with the fault Go would find in it; a field
// that may still become valid (an unfinished number) gets none. Go stays the
// only place that refuses an entry.

// The card type the first digits make certain: 4 is Visa, 51-55 and
// 2221-2720 are MasterCard. Nothing while the digits could still begin
// either, or neither.
std::optional<cardtext::CardType> CertainCardType(std::string_view digits);

// For one number box: something other than a digit.
std::optional<EntryFault> NumberBoxHint(std::string_view boxText);

// For the number as a whole, given the chosen card type: a beginning that no
// number of that type has, or a complete 16-digit number that fails a rule.
std::optional<EntryFault> CardNumberHint(std::string_view cardNumber, cardtext::CardType cardType);

// For the CSC box: something other than a digit.
std::optional<EntryFault> CscHint(std::string_view csc);

// For the name box: a character a card text cannot carry (see CardNameOf).
std::optional<EntryFault> NameHint(std::string_view utf8Name);

}  // namespace veskary::cardentry
