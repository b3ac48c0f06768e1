#pragma once

#include "cardtext/card_number.h"

namespace veskary::cardentry {

// The check a card entry failed, one for each message the Go action can
// give for it, so front ends tell faults apart without reading texts.
enum class EntryFault {
    NotNumeric,
    MasterCardTooShort,
    NotMasterCard,
    VisaLength,
    NotVisa,
    CheckDigit,
    Expired,
    ExpiryNotValid,
    // A list shows an item the user did not give it (digits it did not
    // understand, or an entry that must choose again).
    ExpiryNotGiven,
    CscIncomplete,
    NameMissing,
    NameUnsupported,
    NameTooLong,
};

// The message the user sees for the fault (see card_messages.h).
const char* EntryFaultMessage(EntryFault fault);

// The fault of a card number rule that was broken; fault is not None.
EntryFault EntryFaultOf(cardtext::CardNumberFault fault);

}  // namespace veskary::cardentry
