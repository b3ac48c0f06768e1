#pragma once

#include "cardentry/calendar_date.h"
#include "cardentry/card_entry.h"

namespace veskary::fuzz {

class InputReader;

// An entry as the window can hand it over, and the day it is checked on.
struct FuzzedEntry {
    cardentry::CardEntry entry;
    cardentry::CalendarDate today;
};

// Fills the entry the way the window can: either card type, a month item
// "01".."12", the year list empty or four digits, any texts in the number
// boxes (joined), the CSC and the name, and any date as today.
FuzzedEntry FillForm(InputReader& input);

}  // namespace veskary::fuzz
