#include "crypto/des_cbc.h"

#include "secure/wipe.h"

#include <cstring>

// Single DES is fixed by the party that reads the card text back, so the
// low-level DES calls stay even though OpenSSL 3 marks them deprecated.
#define VESKARY_ALLOW_DEPRECATED_DES_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define VESKARY_ALLOW_DEPRECATED_DES_END _Pragma("GCC diagnostic pop")

namespace veskary::crypto {
namespace {

// OpenSSL's types lack the const it reads through.
void RunChained(const DES_key_schedule& schedule, std::uint8_t chain[kDesBlockSize], const std::uint8_t* in,
                std::uint8_t* out, std::size_t size, int direction) {
    VESKARY_ALLOW_DEPRECATED_DES_BEGIN
    DES_ncbc_encrypt(in, out, static_cast<long>(size), const_cast<DES_key_schedule*>(&schedule),
                     reinterpret_cast<DES_cblock*>(chain), direction);
    VESKARY_ALLOW_DEPRECATED_DES_END
}

void RunCbc(const DES_key_schedule& schedule, const std::uint8_t iv[kDesBlockSize], std::uint8_t* data,
            std::size_t size, int direction) {
    std::uint8_t chain[kDesBlockSize];
    const secure::WipeOnExit wipeChain(chain);
    std::memcpy(chain, iv, kDesBlockSize);
    RunChained(schedule, chain, data, data, size, direction);
}

}  // namespace

// The schedule never reads the parity bits (the low bit of each byte), so
// the key is used as given: no copy with its parity forced, and no copy of
// the key left to wipe. OpenSSL's block type lacks the const it reads through.
void BuildDesSchedule(const std::uint8_t key[kDesKeySize], DES_key_schedule* schedule) {
    VESKARY_ALLOW_DEPRECATED_DES_BEGIN
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(const_cast<std::uint8_t*>(key)), schedule);
    VESKARY_ALLOW_DEPRECATED_DES_END
}

void BuildDesCbcKey(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize], DesCbcKey* out) {
    BuildDesSchedule(key, &out->schedule);
    std::memcpy(out->iv, iv, kDesBlockSize);
}

// OpenSSL's list holds the keys with odd parity, so the copy gets it first.
bool IsWeakDesKey(const std::uint8_t key[kDesKeySize]) {
    DES_cblock withParity;
    const secure::WipeOnExit wipeCopy(withParity);
    std::memcpy(withParity, key, kDesKeySize);
    VESKARY_ALLOW_DEPRECATED_DES_BEGIN
    DES_set_odd_parity(&withParity);
    const bool weak = DES_is_weak_key(&withParity) == 1;
    VESKARY_ALLOW_DEPRECATED_DES_END
    return weak;
}

void DesCbcEncryptChained(const DES_key_schedule& schedule, std::uint8_t chain[kDesBlockSize],
                          const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    RunChained(schedule, chain, in, out, size, DES_ENCRYPT);
}

void DesCbcDecryptChained(const DES_key_schedule& schedule, std::uint8_t chain[kDesBlockSize],
                          const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    RunChained(schedule, chain, in, out, size, DES_DECRYPT);
}

void DesCbcEncryptInPlace(const DES_key_schedule& schedule, const std::uint8_t iv[kDesBlockSize],
                          std::uint8_t* data, std::size_t size) {
    RunCbc(schedule, iv, data, size, DES_ENCRYPT);
}

void DesCbcDecryptInPlace(const DES_key_schedule& schedule, const std::uint8_t iv[kDesBlockSize],
                          std::uint8_t* data, std::size_t size) {
    RunCbc(schedule, iv, data, size, DES_DECRYPT);
}

}  // namespace veskary::crypto
