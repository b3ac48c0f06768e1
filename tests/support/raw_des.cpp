/*
 * Encrypts or decrypts whole blocks with OpenSSL's single DES in CBC mode, working on copies of
 * the caller's key and IV.
 */
#include "support/raw_des.h"

#include <openssl/des.h>

#include <cstring>

namespace veskary::test {

void RawDesCbc(const std::uint8_t key[8], const std::uint8_t iv[8], const std::uint8_t* in, std::uint8_t* out,
               std::size_t size, bool encrypt) {
    DES_cblock keyBlock;
    DES_cblock chain;
    DES_key_schedule schedule;
    std::memcpy(keyBlock, key, sizeof keyBlock);
    // DES_ncbc_encrypt writes the last cipher block back into chain, so it needs a copy of iv it
    // may change.
    std::memcpy(chain, iv, sizeof chain);
    // Single DES is what is compared against, deprecated or not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    DES_set_odd_parity(&keyBlock);
    DES_set_key_unchecked(&keyBlock, &schedule);
    DES_ncbc_encrypt(in, out, static_cast<long>(size), &schedule, &chain, encrypt ? DES_ENCRYPT : DES_DECRYPT);
#pragma GCC diagnostic pop
}

}  // namespace veskary::test
