#pragma once

#include <cstddef>
#include <cstdint>

namespace veskary::test {

// The one reference DES-CBC of the tests, benchmarks and fuzzers: OpenSSL's
// single-DES calls as a caller without any cache would make them, the key
// schedule built on every call. size is a multiple of 8.
void RawDesCbc(const std::uint8_t key[8], const std::uint8_t iv[8], const std::uint8_t* in, std::uint8_t* out,
               std::size_t size, bool encrypt);

}  // namespace veskary::test
