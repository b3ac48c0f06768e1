/*
 * Derives short fingerprints of DES and AES-256 keys by running a zero block through the algorithm
 * and printing the leading bytes of the result as hex. The DES value comes from the CBC helper,
 * the AES value from OpenSSL's CMAC, where a failed step gives an empty string.
 */
#include "crypto/key_check_value.h"

#include "crypto/hex_text.h"
#include "secure/wipe.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <memory>

namespace veskary::crypto {

std::string DesKeyCheckValue(const std::uint8_t key[kDesKeySize]) {
    DES_key_schedule schedule;
    secure::WipeOnExit wipeSchedule(schedule);
    BuildDesSchedule(key, &schedule);
    // One block under a zero IV is the block cipher itself.
    const std::uint8_t zeroIv[kDesBlockSize] = {};
    std::uint8_t block[kDesBlockSize] = {};
    DesCbcEncryptInPlace(schedule, zeroIv, block, sizeof block);
    std::string text(kKeyCheckValueLength, '\0');
    // Six digits take three bytes, so the other five of the block go unused: 01 AB 2F gives
    // "01AB2F".
    BytesToHex(block, kKeyCheckValueLength / 2, text.data());
    return text;
}

std::string AesKeyCheckValue(const std::uint8_t key[kAesKeySize]) {
    const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "CMAC", nullptr),
                                                                 &EVP_MAC_free);
    if (!mac) {
        return {};
    }
    const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(EVP_MAC_CTX_new(mac.get()),
                                                                         &EVP_MAC_CTX_free);
    // An array rather than a literal, because the parameter takes a pointer to non-const
    // characters. The length 0 passed with it makes OpenSSL measure the string.
    char cipherName[] = "AES-256-CBC";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipherName, 0),
        OSSL_PARAM_construct_end(),
    };
    const std::uint8_t zeroBlock[16] = {};
    std::uint8_t tag[16] = {};
    secure::WipeOnExit wipeTag(tag);
    std::size_t tagLength = 0;
    // The order matters: a null context is caught before init would use it, and the first failure
    // skips the remaining steps.
    if (!context || EVP_MAC_init(context.get(), key, kAesKeySize, parameters) != 1 ||
        EVP_MAC_update(context.get(), zeroBlock, sizeof zeroBlock) != 1 ||
        EVP_MAC_final(context.get(), tag, &tagLength, sizeof tag) != 1 || tagLength != sizeof tag) {
        return {};
    }
    std::string text(kKeyCheckValueLength, '\0');
    BytesToHex(tag, kKeyCheckValueLength / 2, text.data());
    return text;
}

}  // namespace veskary::crypto
