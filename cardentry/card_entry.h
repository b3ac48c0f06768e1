#pragma once

#include "cardtext/card_number.h"
#include "secure/secure_string.h"

namespace veskary::cardentry {

// One card entry as a front end hands it to the checks: the card type and
// the texts of the fields, as UTF-8, the number as one text. The card data
// is wiped when the entry goes.
struct CardEntry {
    cardtext::CardType type = cardtext::CardType::MasterCard;
    secure::SecureString number, month, year, csc, name;
    // Set by a front end that knows its month or year list shows an item the
    // user did not give it (digits it did not understand, or a list not yet
    // chosen for this entry): that list must not be read as it shows.
    bool monthNotGiven = false;
    bool yearNotGiven = false;
};

}  // namespace veskary::cardentry
