#pragma once

#include "crypto/default_key.h"
#include "crypto/veskary_crypto.h"

#include <new>

namespace veskary::crypto {

// The DES-CBC string cipher under key: EncryptString and DecryptString with
// the key already built, so nothing parses key text or copies it per call.
// Same arguments (less the key texts) and results; only running out of
// memory throws (std::bad_alloc), when the output overlaps the input.
[[nodiscard]] int EncryptWithKey(const DesCbcKey& key, const char* plainText, char* hexOut, int length);
[[nodiscard]] int DecryptWithKey(const DesCbcKey& key, char* plainOut, const char* hexIn, int hexLength);

// EncryptString and DecryptString with the default key and IV taken from
// defaults rather than from the process's own; same arguments and results.
// Only running out of memory throws (std::bad_alloc).
[[nodiscard]] int EncryptText(DefaultKey& defaults, const char* plainText, char* hexOut, int length,
                              const char* keyHex, const char* ivHex);
[[nodiscard]] int DecryptText(DefaultKey& defaults, char* plainOut, const char* hexIn, int hexLength,
                              const char* keyHex, const char* ivHex);

// What call returns, or the result that stands for what it throws: nothing
// may unwind into a C caller.
template <typename Call>
int ResultOf(Call&& call) noexcept {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return VESKARY_CRYPTO_NO_MEMORY;
    } catch (...) {
        return VESKARY_CRYPTO_FAILED;
    }
}

}  // namespace veskary::crypto
