#pragma once

#include "cardentry/calendar_date.h"
#include "cardentry/card_entry.h"
#include "cardentry/entry_fault.h"
#include "cardentry/go_action.h"
#include "cardtext/deployment.h"
#include "crypto/veskary_crypto.h"

#include <optional>
#include <string>
#include <variant>

namespace veskary::cardentry {

// Why an entry that passed the checks did not become a card text.
struct SealingFault {
    enum class Kind {
        // The front end has no valid deployment settings.
        NoDeployment,
        // The cipher refused: cipherResult is its VESKARY_CRYPTO_* result.
        CipherFailed,
    };
    Kind kind = Kind::NoDeployment;
    int cipherResult = VESKARY_CRYPTO_OK;
    bool operator==(const SealingFault&) const = default;
};

// The card text, or why there is none.
using SealedEntry = std::variant<std::string, CardEntryFault, SealingFault>;

// What Go does with an entry, without showing anything: checks it against
// today, then makes its card text under the deployment (scrambled by its
// table, sealed by its format under its key). deployment is the
// front end's snapshot of the settings, nothing when it has no valid one.
[[nodiscard]] SealedEntry SealCardEntry(const CardEntry& entry, const std::optional<cardtext::Deployment>& deployment,
                                        CalendarDate today);

// The message the user sees for a sealing fault; a front end adds the
// reason its deployment load gave for NoDeployment.
const char* SealingFaultMessage(const SealingFault& fault);

}  // namespace veskary::cardentry
