#pragma once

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

}  // namespace veskary::crypto
