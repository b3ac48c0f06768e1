#pragma once

#include "secure/secure_string.h"

namespace veskary::cardentry {

// An entry that passed every check, in the single-byte form it is sent in.
struct AcceptedEntry {
    secure::SecureString record;
    secure::SecureString name;
};

}  // namespace veskary::cardentry
