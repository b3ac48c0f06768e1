/*
 * Translates the fault that the card number check reports into the message for the user, so the
 * rules themselves stay free of wording.
 */
#include "cardentry/card_number_rules.h"

#include "cardentry/card_messages.h"
#include "cardtext/card_number.h"

namespace veskary::cardentry {

const char* ValidateCardNumber(std::string_view cardNumber, int cardType) {
    using cardtext::CardNumberFault;
    switch (cardtext::CheckCardNumber(cardNumber, cardType)) {
    case CardNumberFault::None:
        return nullptr;
    case CardNumberFault::NotNumeric:
        return messages::kNotNumeric;
    case CardNumberFault::MasterCardLength:
        return messages::kMasterCardTooShort;
    case CardNumberFault::NotMasterCard:
        return messages::kNotMasterCard;
    case CardNumberFault::VisaLength:
        return messages::kVisaLength;
    case CardNumberFault::NotVisa:
        return messages::kNotVisa;
    case CardNumberFault::CheckDigit:
        return messages::kCheckDigit;
    }
    // Reached only by a fault that has no case above. It still gives a message, because nullptr
    // would mean the number passed.
    return messages::kNotNumeric;
}

}  // namespace veskary::cardentry
