#include "crypto/des_cbc.h"

#include <openssl/crypto.h>

#include <cstring>

// Single DES is fixed by the party that reads the card text back, so the
// low-level DES calls stay even though OpenSSL 3 marks them deprecated.
#define VESKARY_ALLOW_DEPRECATED_DES_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define VESKARY_ALLOW_DEPRECATED_DES_END _Pragma("GCC diagnostic pop")

namespace veskary::crypto {
namespace {

void RunCbc(const DES_key_schedule& schedule, const std::uint8_t iv[kDesBlockSize], std::uint8_t* data,
            std::size_t size, int direction) {
    DES_cblock chain;
    std::memcpy(chain, iv, kDesBlockSize);
    VESKARY_ALLOW_DEPRECATED_DES_BEGIN
    DES_ncbc_encrypt(data, data, static_cast<long>(size), const_cast<DES_key_schedule*>(&schedule), &chain,
                     direction);
    VESKARY_ALLOW_DEPRECATED_DES_END
    OPENSSL_cleanse(chain, sizeof chain);
}

}  // namespace

void BuildDesSchedule(const std::uint8_t key[kDesKeySize], DES_key_schedule* schedule) {
    DES_cblock parityKey;
    std::memcpy(parityKey, key, kDesKeySize);
    VESKARY_ALLOW_DEPRECATED_DES_BEGIN
    DES_set_odd_parity(&parityKey);
    DES_set_key_unchecked(&parityKey, schedule);
    VESKARY_ALLOW_DEPRECATED_DES_END
    OPENSSL_cleanse(parityKey, sizeof parityKey);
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
