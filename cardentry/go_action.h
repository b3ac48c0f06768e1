#pragma once

#include "cardentry/card_entry_platform.h"
#include "cardentry/entry_fault.h"
#include "cardtext/card_record.h"
#include "cardtext/deployment.h"
#include "secure/secure_string.h"
#include "crypto/veskary_crypto.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskary::cardentry {

// An entry that passed every check, in the single-byte form it is sent in.
struct AcceptedEntry {
    secure::SecureString record;
    secure::SecureString name;
};

// Either the accepted entry, or the one check it failed and the field at
// fault, when the fault is in one. detail says more where the fault has
// more to say: the first character of a name that cannot be sent ("U+001B,
// a control character"), or the reason a list gave for what it shows.
struct CheckedEntry {
    std::optional<AcceptedEntry> entry;
    EntryFault fault = EntryFault::NotNumeric;
    std::optional<CardField> field;
    std::string detail;
};

// The message a front end shows for a failed check: EntryFaultMessage(fault)
// followed by the character at fault, or the list's own reason.
std::string CheckedEntryMessage(const CheckedEntry& checked);

// Go's CSC rule, for every front end that asks for a CSC before Go: three
// ASCII digits, as every card carries.
bool IsValidCsc(std::string_view cscText);

// Runs every check on the form's fields, in order, up to the first failure.
// The record's field widths are checked here too, whatever the front end's
// controls allow.
[[nodiscard]] CheckedEntry CheckCardEntry(const CardEntryPlatform& platform);

// The card text of an accepted entry under the deployment, as Go makes it
// (see RunGoAction), into text: sealed by the deployment's format with its
// key and table. VESKARY_CRYPTO_OK, or the format's result that says why
// there is none.
[[nodiscard]] int MakeCardText(const AcceptedEntry& entry, const cardtext::Deployment& deployment, std::string& text);

// The Go button: checks the entry, scrambles it by the deployment's table,
// seals it under the same deployment's key in its format, and hands the hex
// text over as a result line, on the clipboard and in a confirmation. Every
// failure shows exactly one "Error" box and changes nothing else. Returns
// whether the text was produced.
bool RunGoAction(CardEntryPlatform& platform, cardtext::DeploymentSource& deployments);

}  // namespace veskary::cardentry
