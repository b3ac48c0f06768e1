#pragma once

#include "crypto/default_key.h"

namespace veskary::crypto {

// EncryptString and DecryptString with the default key and IV taken from
// defaults rather than from the process's own; same arguments and results.
// Only running out of memory throws (std::bad_alloc).
[[nodiscard]] int EncryptText(DefaultKey& defaults, const char* plainText, char* hexOut, int length,
                              const char* keyHex, const char* ivHex);
[[nodiscard]] int DecryptText(DefaultKey& defaults, char* plainOut, const char* hexIn, int hexLength,
                              const char* keyHex, const char* ivHex);

}  // namespace veskary::crypto
