#pragma once

#include "crypto/deployment_settings.h"
#include "crypto/des_cbc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace veskary::crypto {

// Six hex digits: what two parties read to each other to see that they hold
// the same key, without showing it.
inline constexpr std::size_t kKeyCheckValueLength = 6;

// The key check value of a DES key as payment systems print it: the first
// three bytes of the encryption of a zero block, in uppercase hex. The parity
// bits play no part, as in the cipher itself.
std::string DesKeyCheckValue(const std::uint8_t key[kDesKeySize]);

// The key check value of an AES-256 key as payment HSMs print it: the first
// three bytes of the AES-CMAC of a zero block under the key, in uppercase
// hex. Empty only when OpenSSL cannot compute a CMAC at all.
std::string AesKeyCheckValue(const std::uint8_t key[kAesKeySize]);

}  // namespace veskary::crypto
