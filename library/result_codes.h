#pragma once

#include "cardentry/entry_fault.h"
#include "cardtext/card_text_decoder.h"

namespace veskary::library {

// The library's result for a check an entry failed: a VESKARY_CARD_* code.
int ResultFor(cardentry::EntryFault fault);

// The library's result for a card text that holds no card: a
// VESKARY_CARD_TEXT_* code, or the crypto result the fault stands for.
int ResultFor(cardtext::DecodeFault fault);

// The text the window or the reading side gives for a result, or nullptr.
const char* MessageOf(int result);

}  // namespace veskary::library
