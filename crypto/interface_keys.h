#pragma once

#include "crypto/des_cbc.h"

#include <cstdint>

namespace veskary::crypto {

// The key and IV that apply when a caller passes none. Taken from the
// deployment settings on first need; the key files may replace them.
struct DefaultKeyMaterial {
    DES_key_schedule schedule;
    std::uint8_t iv[kDesBlockSize];
};

// Copies the current default into out; false when none is configured.
bool CopyDefaultKey(DefaultKeyMaterial* out);

// Replaces the default key and IV for the rest of the process.
void ReplaceDefaultKey(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]);

}  // namespace veskary::crypto
