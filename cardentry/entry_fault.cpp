/*
 * Carries faults from the rules to the user: EntryFaultOf turns a broken card number rule into an
 * EntryFault, EntryFaultMessage gives the fixed text for it, and EntryFaultText adds the offending
 * character when the fault holds one. Neither switch has a default label; a value for which no
 * case returns ends in the not-numeric result below the switch.
 */
#include "cardentry/entry_fault.h"

#include "cardentry/card_messages.h"

namespace veskary::cardentry {

const char* EntryFaultMessage(EntryFault fault) {
    switch (fault) {
    case EntryFault::NotNumeric:
        return messages::kNotNumeric;
    case EntryFault::MasterCardTooShort:
        return messages::kMasterCardTooShort;
    case EntryFault::NotMasterCard:
        return messages::kNotMasterCard;
    case EntryFault::VisaLength:
        return messages::kVisaLength;
    case EntryFault::NotVisa:
        return messages::kNotVisa;
    case EntryFault::CheckDigit:
        return messages::kCheckDigit;
    case EntryFault::Expired:
        return messages::kExpired;
    case EntryFault::ExpiryNotValid:
        return messages::kExpiryNotValid;
    case EntryFault::ExpiryNotGiven:
        return messages::kExpiryNotGiven;
    case EntryFault::CscIncomplete:
        return messages::kCscIncomplete;
    case EntryFault::NameMissing:
        return messages::kNameMissing;
    case EntryFault::NameUnsupported:
        return messages::kNameUnsupported;
    case EntryFault::NameTooLong:
        return messages::kNameTooLong;
    }
    // Reached only by a value that is none of the enumerators, since each of them returns above.
    return messages::kNotNumeric;
}

// A soft hyphen in a name gives "Name contains unsupported characters: U+00AD, a soft hyphen". The
// field and the list refusal do not show in the text.
std::string EntryFaultText(const CardEntryFault& fault) {
    std::string text = EntryFaultMessage(fault.kind);
    if (fault.character) {
        text += ": " + UnsupportedCharacterText(*fault.character);
    }
    return text;
}

EntryFault EntryFaultOf(cardtext::CardNumberFault fault) {
    using cardtext::CardNumberFault;
    switch (fault) {
    case CardNumberFault::MasterCardLength:
        return EntryFault::MasterCardTooShort;
    case CardNumberFault::NotMasterCard:
        return EntryFault::NotMasterCard;
    case CardNumberFault::VisaLength:
        return EntryFault::VisaLength;
    case CardNumberFault::NotVisa:
        return EntryFault::NotVisa;
    case CardNumberFault::CheckDigit:
        return EntryFault::CheckDigit;
    // None would come out as NotNumeric, so callers must test for it first, as ValidateCardNumber
    // does.
    case CardNumberFault::None:
    case CardNumberFault::NotNumeric:
        break;
    }
    return EntryFault::NotNumeric;
}

}  // namespace veskary::cardentry
