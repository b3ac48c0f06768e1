#pragma once

#include "cardentry/card_name.h"
#include "cardtext/card_number.h"

#include <optional>
#include <string>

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

// Why a front end's list does not show what the user gave it.
enum class ListRefusal {
    // Digits typed into it named no item, or are not finished.
    DigitsNotUnderstood,
    // It waits for this entry's own item to be chosen.
    NotChosen,
};

// The fields of a card entry, each of which a fault can lie in.
enum class EntryField { Number, Month, Year, Csc, Name };

// Why an entry was refused: the check it failed, the field at fault and,
// for a name that cannot be sent, its first such character; for a list the
// front end refused, its reason.
struct CardEntryFault {
    EntryFault kind = EntryFault::NotNumeric;
    EntryField field = EntryField::Number;
    std::optional<UnsupportedCharacter> character;
    std::optional<ListRefusal> refusal;
    bool operator==(const CardEntryFault&) const = default;
};

// The message the user sees for the fault (see card_messages.h).
const char* EntryFaultMessage(EntryFault fault);

// The same with the character at fault after it, as one line:
// "Name contains unsupported characters: U+0141".
std::string EntryFaultText(const CardEntryFault& fault);

// The fault of a card number rule that was broken; fault is not None.
EntryFault EntryFaultOf(cardtext::CardNumberFault fault);

}  // namespace veskary::cardentry
