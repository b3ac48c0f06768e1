#pragma once

#include "cardtext/card_number.h"
#include "secure/secure_string.h"

#include <optional>

namespace veskary::cardtext {

// One card entry read back from its card text. Texts are the single-byte
// (ISO-8859-1) characters as they were sent, wiped when they are released.
struct DecodedCard {
    CardType cardType;
    secure::SecureString number, month, year, csc, name;
};

// Why a card text holds no card.
enum class DecodeFault {
    None,
    NotHexText,
    NotWholeBlocks,
    TooLong,
    DecryptionFailed,
    NotACardRecord,
    NotASingleCardText,
    AmbiguousLength,
    NotACardTextUnderTheseSettings,
};

// What the reading side says for the fault: "not hex text", "ambiguous card
// number length", ...; empty for None. Made where it is shown.
const char* DecodeFaultText(DecodeFault fault);

// Either the card, or why the card text holds none.
struct DecodeResult {
    std::optional<DecodedCard> card;
    DecodeFault fault = DecodeFault::None;
};

}  // namespace veskary::cardtext
