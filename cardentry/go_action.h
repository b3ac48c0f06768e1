#pragma once

#include "cardentry/accepted_entry.h"
#include "cardtext/card_record.h"
#include "cardtext/deployment.h"
#include "secure/secure_string.h"
#include "crypto/veskary_crypto.h"

#include <string>

namespace veskary::cardentry {

// The text that is encrypted: the scrambled record, then the name.
secure::SecureString BuildPlaintext(const AcceptedEntry& entry, const cardtext::ScrambleTable& table);

// The same for the authenticated format, whose record is always 28
// characters: a 13-digit number is padded with spaces before scrambling.
secure::SecureString BuildAuthenticatedPlaintext(const AcceptedEntry& entry, const cardtext::ScrambleTable& table);

// The signature of EncryptString, so tests can stand in a failing cipher.
using EncryptFunction = int (*)(const char*, char*, int, const char*, const char*);

// The card text of an accepted entry under the deployment, as Go makes it
// (see SealCardEntry), into text: VESKARY_CRYPTO_OK, or the result of encrypt
// that is not, or VESKARY_CRYPTO_FAILED when OpenSSL cannot seal the text.
[[nodiscard]] int MakeCardText(const AcceptedEntry& entry, const cardtext::Deployment& deployment,
                               EncryptFunction encrypt, std::string& text);

}  // namespace veskary::cardentry
