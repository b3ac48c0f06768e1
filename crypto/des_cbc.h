#pragma once

#include <openssl/des.h>

#include <cstddef>
#include <cstdint>

namespace veskary::crypto {

inline constexpr std::size_t kDesBlockSize = 8;
inline constexpr std::size_t kDesKeySize = 8;
// A key or IV as text: two hex digits a byte.
inline constexpr std::size_t kDesKeyHexLength = 2 * kDesKeySize;

// A DES key and IV ready for the cipher: the key schedule built once, for
// every text under that key. Holds a key: whoever keeps one wipes it.
struct DesCbcKey {
    DES_key_schedule schedule;
    std::uint8_t iv[kDesBlockSize];
};

// The cipher key of key and iv, whose parity bits do not matter.
void BuildDesCbcKey(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize], DesCbcKey* out);

// Builds the schedule of key; its parity bits do not matter. Weak and
// semi-weak keys are accepted on purpose: the reading side may use any key.
void BuildDesSchedule(const std::uint8_t key[kDesKeySize], DES_key_schedule* schedule);

// Whether key, its parity bits ignored, is one of DES's 4 weak or 12
// semi-weak keys: under a weak key encrypting twice gives the text back,
// and each semi-weak key decrypts what its twin encrypts. The cipher takes
// them all the same; this is for a warning.
bool IsWeakDesKey(const std::uint8_t key[kDesKeySize]);

// Encrypts or decrypts size bytes (a multiple of the block size) from in to
// out (which may be the same), chaining on from chain and leaving in it the
// last ciphertext block, so a long text can go through in parts.
void DesCbcEncryptChained(const DES_key_schedule& schedule, std::uint8_t chain[kDesBlockSize],
                          const std::uint8_t* in, std::uint8_t* out, std::size_t size);
void DesCbcDecryptChained(const DES_key_schedule& schedule, std::uint8_t chain[kDesBlockSize],
                          const std::uint8_t* in, std::uint8_t* out, std::size_t size);

// Encrypts or decrypts size bytes (a multiple of the block size) in place.
// iv is only read: the chaining runs on a copy that is wiped after the call,
// so no chaining state leaks from one call to the next.
void DesCbcEncryptInPlace(const DES_key_schedule& schedule, const std::uint8_t iv[kDesBlockSize],
                          std::uint8_t* data, std::size_t size);
void DesCbcDecryptInPlace(const DES_key_schedule& schedule, const std::uint8_t iv[kDesBlockSize],
                          std::uint8_t* data, std::size_t size);

}  // namespace veskary::crypto
