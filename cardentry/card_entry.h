#pragma once

#include "cardentry/entry_fault.h"
#include "cardtext/card_number.h"
#include "secure/secure_string.h"

#include <optional>

namespace veskary::cardentry {

// One card entry as a front end hands it to the checks: the card type and
// the texts of the fields, as UTF-8, the number as one text. The card data
// is wiped when the entry goes.
struct CardEntry {
    cardtext::CardType type = cardtext::CardType::MasterCard;
    secure::SecureString number, month, year, csc, name;
    // Set by a front end that knows its month or year list shows an item the
    // user did not give it: that list must not be read as it shows.
    std::optional<ListRefusal> monthRefusal;
    std::optional<ListRefusal> yearRefusal;
};

}  // namespace veskary::cardentry
