#pragma once

#include <cstddef>
#include <cstdint>

namespace veskary::bench {

// The yardstick: OpenSSL's DES-CBC as a caller without any cache would use
// it, the key schedule built on every call. size is a multiple of 8.
void RawDesCbc(const std::uint8_t key[8], const std::uint8_t iv[8], const std::uint8_t* in, std::uint8_t* out,
               std::size_t size, bool encrypt);

}  // namespace veskary::bench
