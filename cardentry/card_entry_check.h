#pragma once

#include "cardentry/accepted_entry.h"
#include "cardentry/calendar_date.h"
#include "cardentry/card_entry.h"
#include "cardentry/entry_fault.h"

#include <optional>
#include <string_view>

namespace veskary::cardentry {

// Either the accepted entry, or the one check it failed.
struct CheckedEntry {
    std::optional<AcceptedEntry> entry;
    CardEntryFault fault;
};

// The CSC rule, for every front end that asks for a CSC before the checks
// run: three ASCII digits, as every card carries.
bool IsValidCsc(std::string_view cscText);

// Runs every check on the entry, in order, up to the first failure: the
// number against the card type, the expiry against today, the CSC, the
// name. The record's field widths are checked here too, whatever the front
// end's controls allow.
[[nodiscard]] CheckedEntry CheckCardEntry(const CardEntry& entry, CalendarDate today);

}  // namespace veskary::cardentry
