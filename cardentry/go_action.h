#pragma once

#include "cardentry/accepted_entry.h"
#include "cardtext/deployment.h"

#include <string>

namespace veskary::cardentry {

// The card text of an accepted entry under the deployment, as Go makes it
// (see SealCardEntry), into text: sealed by the deployment's format with its
// key and table. VESKARY_CRYPTO_OK, or the format's result that says why
// there is none.
[[nodiscard]] int MakeCardText(const AcceptedEntry& entry, const cardtext::Deployment& deployment, std::string& text);

}  // namespace veskary::cardentry
