/*
 * Seals and opens one card text with OpenSSL, using a new context for each call. Both functions
 * share one layout: the format byte, 12 bytes of nonce, the ciphertext from offset 13 and a
 * 16-byte tag, so 38 bytes of plaintext make 67. A failing library call ends the process through
 * Check; only a tag that does not verify is returned to the caller.
 */
#include "raw_aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <iostream>

namespace veskary::bench {
namespace {

constexpr std::size_t kNonceAt = 1;
constexpr int kNonceSize = 12;
constexpr std::size_t kCipherAt = 13;
constexpr std::size_t kTagSize = 16;

void Check(bool holds) {
    if (!holds) {
        std::cerr << "raw AES-256-GCM failed\n";
        std::abort();
    }
}

}  // namespace

void RawAesGcmSeal(const std::uint8_t* key, const std::uint8_t* plain, std::size_t plainSize, std::uint8_t* text) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    // The order matters: the nonce is drawn before the init reads it, the null output feeds byte 0
    // as associated data ahead of the plaintext, and the tag exists only after the final call.
    Check(RAND_bytes(text + kNonceAt, kNonceSize) == 1 && context != nullptr &&
          EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, text + kNonceAt) == 1 &&
          EVP_EncryptUpdate(context, nullptr, &written, text, 1) == 1 &&
          EVP_EncryptUpdate(context, text + kCipherAt, &written, plain, static_cast<int>(plainSize)) == 1 &&
          EVP_EncryptFinal_ex(context, text + kCipherAt + written, &written) == 1 &&
          EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagSize, text + kCipherAt + plainSize) == 1);
    EVP_CIPHER_CTX_free(context);
}

bool RawAesGcmOpen(const std::uint8_t* key, const std::uint8_t* text, std::size_t textSize, std::uint8_t* plain) {
    // textSize must be at least 29, or this unsigned subtraction wraps around.
    const std::size_t cipherSize = textSize - kCipherAt - kTagSize;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    Check(context != nullptr && EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, text + kNonceAt) == 1 &&
          EVP_DecryptUpdate(context, nullptr, &written, text, 1) == 1 &&
          EVP_DecryptUpdate(context, plain, &written, text + kCipherAt, static_cast<int>(cipherSize)) == 1 &&
          EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagSize,
                              const_cast<std::uint8_t*>(text + kCipherAt + cipherSize)) == 1);
    // The tag is compared only here, after plain has been written, so on false the contents of
    // plain must not be used.
    const bool verified = EVP_DecryptFinal_ex(context, plain + written, &written) == 1;
    EVP_CIPHER_CTX_free(context);
    return verified;
}

}  // namespace veskary::bench
