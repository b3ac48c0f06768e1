#include "cardentry/card_number_rules.h"

#include "cardentry/entry_fault.h"
#include "cardtext/card_number.h"

namespace veskary::cardentry {

const char* ValidateCardNumber(std::string_view cardNumber, int cardType) {
    const auto fault = cardtext::CheckCardNumber(cardNumber, cardType);
    return fault == cardtext::CardNumberFault::None ? nullptr : EntryFaultMessage(EntryFaultOf(fault));
}

}  // namespace veskary::cardentry
