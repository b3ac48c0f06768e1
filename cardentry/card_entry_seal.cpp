/*
 * Takes an entry through three gates in turn, the checks, the deployment and the cipher, and each
 * failure returns its own alternative of SealedEntry. The checks come first, so a faulty entry is
 * reported as such even when no deployment is configured.
 */
#include "cardentry/card_entry_seal.h"

#include "cardentry/card_entry_check.h"
#include "cardentry/card_messages.h"

namespace veskary::cardentry {

SealedEntry SealCardEntry(const CardEntry& entry, const std::optional<cardtext::Deployment>& deployment,
                          CalendarDate today) {
    const CheckedEntry checked = CheckCardEntry(entry, today);
    if (!checked.entry) {
        return checked.fault;
    }
    if (!deployment) {
        return SealingFault{SealingFault::Kind::NoDeployment};
    }
    std::string text;
    if (const int result = MakeCardText(*checked.entry, *deployment, text); result != VESKARY_CRYPTO_OK) {
        return SealingFault{SealingFault::Kind::CipherFailed, result};
    }
    return text;
}

const char* SealingFaultMessage(const SealingFault& fault) {
    // An absent deployment and a cipher that reports no key get the same message; any other cipher
    // result gets the general one.
    const bool noKey = fault.kind == SealingFault::Kind::NoDeployment || fault.cipherResult == VESKARY_CRYPTO_NO_KEY;
    return noKey ? messages::kKeyNotConfigured : messages::kEncryptionFailed;
}

}  // namespace veskary::cardentry
