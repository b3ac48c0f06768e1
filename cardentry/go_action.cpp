/*
 * Hands an accepted entry's record and name, with the deployment's scramble table, to its format's
 * Seal and returns that result.
 */
#include "cardentry/go_action.h"

#include "cardtext/card_text_format.h"

namespace veskary::cardentry {

int MakeCardText(const AcceptedEntry& entry, const cardtext::Deployment& deployment, std::string& text) {
    return deployment.format->Seal(entry.record, entry.name, deployment.table, text);
}

}  // namespace veskary::cardentry
