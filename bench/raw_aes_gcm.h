#pragma once

#include <cstddef>
#include <cstdint>

namespace veskary::bench {

// Raw OpenSSL AES-256-GCM through EVP, as a caller without a cache would
// write it: a context and key schedule for every call, the one-byte
// associated data, the text, the tag. text is the card text's bytes (format
// byte, nonce, ciphertext, tag); sealing draws a fresh nonce from OpenSSL's
// generator, as every sealing must, and writes it, the ciphertext of plain
// and the tag; opening writes plain and returns whether the tag verified.
void RawAesGcmSeal(const std::uint8_t* key, const std::uint8_t* plain, std::size_t plainSize, std::uint8_t* text);
bool RawAesGcmOpen(const std::uint8_t* key, const std::uint8_t* text, std::size_t textSize, std::uint8_t* plain);

}  // namespace veskary::bench
