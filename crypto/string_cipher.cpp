#include "crypto/string_cipher.h"

#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/process_key_state.h"
#include "crypto/veskary_crypto.h"
#include "secure/secure_string.h"
#include "secure/wipe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

namespace veskary::crypto {
namespace {

// The text goes through a chunk at a time: no heap work per call, and each
// chunk stays in the first-level cache from DES to the hex step. A small
// chunk keeps a card text's stack frame small too.
constexpr std::size_t kChunkSize = 1024;

// Whether two byte ranges share a byte; pointers into unrelated objects are
// compared as addresses.
bool Overlap(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
    const auto aStart = reinterpret_cast<std::uintptr_t>(a);
    const auto bStart = reinterpret_cast<std::uintptr_t>(b);
    return aSize > 0 && bSize > 0 && aStart < bStart + bSize && bStart < aStart + aSize;
}

// The caller's input, copied aside when the output would overwrite it
// before it is read: the result then matches separate buffers.
class InputCopy {
public:
    InputCopy(const char* input, std::size_t size, const void* output, std::size_t outputSize) : m_input(input) {
        if (Overlap(input, size, output, outputSize)) {
            m_input = m_copy.emplace(input, size).data();
        }
    }
    InputCopy(const InputCopy&) = delete;
    InputCopy& operator=(const InputCopy&) = delete;

    const char* get() const { return m_input; }

private:
    const char* m_input;
    // Made only when needed: even an empty one costs a wipe when it goes.
    std::optional<secure::SecureString> m_copy;
};

bool IsShortKeyText(const char* text) {
    return text != nullptr && ::strnlen(text, kDesKeyHexLength) < kDesKeyHexLength;
}

// The key and IV of one call, with the given key's bytes on the way to its
// schedule: one wipe takes them all, and no caller's key outlives the call.
struct ChosenKey {
    DesCbcKey key;
    std::uint8_t keyBytes[kDesKeySize];
};

// The key and IV of one call: the caller's texts where given, the
// configured default otherwise. A given key's schedule is built for this
// call alone.
int ChooseKeyAndIv(DefaultKey& defaults, const char* keyHex, const char* ivHex, ChosenKey* chosen) {
    if (IsShortKeyText(keyHex) || IsShortKeyText(ivHex)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    if (keyHex == nullptr || ivHex == nullptr) {
        if (const int result = defaults.Copy(&chosen->key); result != VESKARY_CRYPTO_OK) {
            return result;
        }
    }
    if (keyHex != nullptr) {
        HexToBytes(keyHex, chosen->keyBytes, kDesKeySize);
        BuildDesSchedule(chosen->keyBytes, &chosen->key.schedule);
    }
    if (ivHex != nullptr) {
        HexToBytes(ivHex, chosen->key.iv, kDesBlockSize);
    }
    return VESKARY_CRYPTO_OK;
}

bool AreEncryptArguments(const char* plainText, const char* hexOut, int length) {
    return plainText != nullptr && hexOut != nullptr && length >= 0 && length <= VESKARY_CRYPTO_MAX_LENGTH;
}

bool AreDecryptArguments(const char* plainOut, const char* hexIn, int hexLength) {
    return plainOut != nullptr && hexIn != nullptr && hexLength >= 0;
}

}  // namespace

int EncryptWithKey(const DesCbcKey& key, const char* plainText, char* hexOut, int length) {
    if (!AreEncryptArguments(plainText, hexOut, length)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    const std::size_t size = VESKARY_CRYPTO_PADDED_LENGTH(static_cast<std::size_t>(length));
    // The bytes before length, up to the first zero byte; nothing at or past
    // plainText[length] is read. The zero fill pads the last block.
    const std::size_t textLength = ::strnlen(plainText, static_cast<std::size_t>(length));
    const InputCopy input(plainText, textLength, hexOut, 2 * size + 1);
    // The chaining block and the chunk side by side, so one wipe takes both,
    // and only the part of the chunk a call used: wiping all of it would
    // cost a card text more than encrypting it.
    struct {
        std::uint8_t chain[kDesBlockSize];
        std::uint8_t chunk[kChunkSize];
    } work;
    const secure::WipeOnExit wipeWork(work, sizeof work.chain + std::min(size, kChunkSize));
    std::memcpy(work.chain, key.iv, kDesBlockSize);
    for (std::size_t offset = 0; offset < size; offset += kChunkSize) {
        const std::size_t count = std::min(kChunkSize, size - offset);
        const std::size_t taken = offset < textLength ? std::min(count, textLength - offset) : 0;
        if (taken > 0) {
            std::memcpy(work.chunk, input.get() + offset, taken);
        }
        std::memset(work.chunk + taken, 0, count - taken);
        DesCbcEncryptChained(key.schedule, work.chain, work.chunk, work.chunk, count);
        BytesToHex(work.chunk, count, hexOut + 2 * offset);
    }
    hexOut[2 * size] = '\0';
    return VESKARY_CRYPTO_OK;
}

int DecryptWithKey(const DesCbcKey& key, char* plainOut, const char* hexIn, int hexLength) {
    if (!AreDecryptArguments(plainOut, hexIn, hexLength)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    const std::size_t byteCount = static_cast<std::size_t>(hexLength) / 2;
    const std::size_t size = VESKARY_CRYPTO_PADDED_LENGTH(byteCount);
    // Only whole pairs before the terminator are decoded; missing bytes count as zero.
    const std::size_t cipherLength = ::strnlen(hexIn, 2 * byteCount) / 2;
    const InputCopy input(hexIn, 2 * cipherLength, plainOut, size + 1);
    std::uint8_t chain[kDesBlockSize];
    const secure::WipeOnExit wipeChain(chain);
    std::memcpy(chain, key.iv, kDesBlockSize);
    auto* const plain = reinterpret_cast<std::uint8_t*>(plainOut);
    std::size_t textLength = 0;
    bool textEnded = false;
    // The ciphertext is decoded into plainOut and decrypted there, a chunk
    // at a time, so no copy of the plaintext is made. Nothing after the
    // plaintext's first zero byte stays there: decryption stops at the chunk
    // that holds it, and all after it is zeroed below.
    for (std::size_t offset = 0; offset < size && !textEnded; offset += kChunkSize) {
        const std::size_t count = std::min(kChunkSize, size - offset);
        const std::size_t decoded = offset < cipherLength ? std::min(count, cipherLength - offset) : 0;
        if (decoded > 0) {
            HexToBytes(input.get() + 2 * offset, plain + offset, decoded);
        }
        std::memset(plain + offset + decoded, 0, count - decoded);
        DesCbcDecryptChained(key.schedule, chain, plain + offset, plain + offset, count);
        const std::size_t kept = ::strnlen(plainOut + offset, count);
        textLength = offset + kept;
        textEnded = kept < count;
    }
    std::memset(plainOut + textLength, 0, size - textLength + 1);
    return VESKARY_CRYPTO_OK;
}

int EncryptText(DefaultKey& defaults, const char* plainText, char* hexOut, int length, const char* keyHex,
                const char* ivHex) {
    if (!AreEncryptArguments(plainText, hexOut, length)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    ChosenKey chosen;
    const secure::WipeOnExit wipeChosen(chosen);
    if (const int result = ChooseKeyAndIv(defaults, keyHex, ivHex, &chosen); result != VESKARY_CRYPTO_OK) {
        return result;
    }
    return EncryptWithKey(chosen.key, plainText, hexOut, length);
}

int DecryptText(DefaultKey& defaults, char* plainOut, const char* hexIn, int hexLength, const char* keyHex,
                const char* ivHex) {
    if (!AreDecryptArguments(plainOut, hexIn, hexLength)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    ChosenKey chosen;
    const secure::WipeOnExit wipeChosen(chosen);
    if (const int result = ChooseKeyAndIv(defaults, keyHex, ivHex, &chosen); result != VESKARY_CRYPTO_OK) {
        return result;
    }
    return DecryptWithKey(chosen.key, plainOut, hexIn, hexLength);
}

}  // namespace veskary::crypto

namespace {

// A key-file load asked for before the settings were valid runs before the
// first use of the default key that finds them valid.
void SettleKeyFiles(const char* keyHex, const char* ivHex) {
    if (keyHex == nullptr || ivHex == nullptr) {
        veskary::crypto::ProcessKeyFiles().Settle();
    }
}

}  // namespace

extern "C" int EncryptString(const char* plainText, char* hexOut, int length, const char* keyHex,
                             const char* ivHex) noexcept {
    return veskary::crypto::ResultOf([&] {
        SettleKeyFiles(keyHex, ivHex);
        return veskary::crypto::EncryptText(veskary::crypto::ProcessDefaultKey(), plainText, hexOut, length, keyHex,
                                            ivHex);
    });
}

extern "C" int DecryptString(char* plainOut, const char* hexIn, int hexLength, const char* keyHex,
                             const char* ivHex) noexcept {
    return veskary::crypto::ResultOf([&] {
        SettleKeyFiles(keyHex, ivHex);
        return veskary::crypto::DecryptText(veskary::crypto::ProcessDefaultKey(), plainOut, hexIn, hexLength, keyHex,
                                            ivHex);
    });
}
