#include "crypto/veskary_crypto.h"

#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/interface_keys.h"
#include "crypto/wiped_buffer.h"

#include <cstring>
#include <new>

namespace veskary::crypto {
namespace {

constexpr std::size_t kKeyTextLength = 16;

std::size_t PaddedLength(std::size_t length) {
    return (length + kDesBlockSize - 1) / kDesBlockSize * kDesBlockSize;
}

bool IsShortKeyText(const char* text) {
    return text != nullptr && ::strnlen(text, kKeyTextLength) < kKeyTextLength;
}

// The key and IV of one call: the caller's texts where given, the
// configured default otherwise.
int ChooseKeyAndIv(const char* keyHex, const char* ivHex, DefaultKeyMaterial* chosen) {
    if (IsShortKeyText(keyHex) || IsShortKeyText(ivHex)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    if ((keyHex == nullptr || ivHex == nullptr) && !CopyDefaultKey(chosen)) {
        return VESKARY_CRYPTO_NO_KEY;
    }
    if (keyHex != nullptr) {
        std::uint8_t key[kDesKeySize];
        WipeOnExit wipeKey(key);
        HexToBytes(keyHex, key, kDesKeySize);
        BuildDesSchedule(key, &chosen->schedule);
    }
    if (ivHex != nullptr) {
        HexToBytes(ivHex, chosen->iv, kDesBlockSize);
    }
    return VESKARY_CRYPTO_OK;
}

int Encrypt(const char* plainText, char* hexOut, int length, const char* keyHex, const char* ivHex) {
    if (plainText == nullptr || hexOut == nullptr || length < 0) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    DefaultKeyMaterial chosen;
    WipeOnExit wipeChosen(chosen);
    if (const int result = ChooseKeyAndIv(keyHex, ivHex, &chosen); result != VESKARY_CRYPTO_OK) {
        return result;
    }
    const std::size_t size = PaddedLength(static_cast<std::size_t>(length));
    WipedBuffer block(size);
    if (!block) {
        return VESKARY_CRYPTO_NO_MEMORY;
    }
    // Bytes up to the terminator; the zero fill pads the last block.
    std::memcpy(block.data(), plainText, ::strnlen(plainText, size));
    DesCbcEncryptInPlace(chosen.schedule, chosen.iv, block.data(), size);
    BytesToHex(block.data(), size, hexOut);
    hexOut[2 * size] = '\0';
    return VESKARY_CRYPTO_OK;
}

int Decrypt(char* plainOut, const char* hexIn, int hexLength, const char* keyHex, const char* ivHex) {
    if (plainOut == nullptr || hexIn == nullptr || hexLength < 0) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    DefaultKeyMaterial chosen;
    WipeOnExit wipeChosen(chosen);
    if (const int result = ChooseKeyAndIv(keyHex, ivHex, &chosen); result != VESKARY_CRYPTO_OK) {
        return result;
    }
    const std::size_t byteCount = static_cast<std::size_t>(hexLength) / 2;
    const std::size_t size = PaddedLength(byteCount);
    WipedBuffer block(size);
    if (!block) {
        return VESKARY_CRYPTO_NO_MEMORY;
    }
    // Only whole pairs before the terminator are decoded; missing bytes stay zero.
    HexToBytes(hexIn, block.data(), ::strnlen(hexIn, 2 * byteCount) / 2);
    DesCbcDecryptInPlace(chosen.schedule, chosen.iv, block.data(), size);
    const std::size_t textLength = ::strnlen(reinterpret_cast<const char*>(block.data()), size);
    std::memcpy(plainOut, block.data(), textLength);
    std::memset(plainOut + textLength, 0, size - textLength + 1);
    return VESKARY_CRYPTO_OK;
}

}  // namespace
}  // namespace veskary::crypto

// The first call reads the deployment settings, which allocates; running out
// of memory there comes back as a result rather than unwinding into C code.
extern "C" int EncryptString(const char* plainText, char* hexOut, int length, const char* keyHex,
                             const char* ivHex) noexcept {
    try {
        return veskary::crypto::Encrypt(plainText, hexOut, length, keyHex, ivHex);
    } catch (const std::bad_alloc&) {
        return VESKARY_CRYPTO_NO_MEMORY;
    }
}

extern "C" int DecryptString(char* plainOut, const char* hexIn, int hexLength, const char* keyHex,
                             const char* ivHex) noexcept {
    try {
        return veskary::crypto::Decrypt(plainOut, hexIn, hexLength, keyHex, ivHex);
    } catch (const std::bad_alloc&) {
        return VESKARY_CRYPTO_NO_MEMORY;
    }
}
