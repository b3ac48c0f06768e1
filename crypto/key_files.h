#pragma once

#include "crypto/default_key.h"

namespace veskary::crypto {

inline constexpr int kFallbackKeyIndex = 17;
inline constexpr int kMaxKeyIndex = 100;
inline constexpr int kKeyTextSize = 17;
// ReadKeyLine's result when the key material file cannot be opened.
inline constexpr int kKeyFileMissing = -9;

// Where the key files are; a sending program finds them in its working
// directory.
struct KeyFilePaths {
    const char* index = "./VarData.ind";
    const char* material = "./VarData.kmd";
};

// The signed little-endian 32-bit value at the start of the index file, or -1
// when the file is missing or shorter than 4 bytes.
[[nodiscard]] int ReadKeyIndex(const char* indexPath);

// Fills ivHexOut and keyHexOut (kKeyTextSize bytes each, NUL-terminated) from
// key line keyIndex + 2 of the key material file, unwrapped with the key and
// IV that line 1 carries under defaults. A file shorter than that yields its
// last line. Returns kKeyFileMissing when the file cannot be opened,
// otherwise VESKARY_CRYPTO_OK; the buffers are only written when both lines
// decrypt to hex text.
[[nodiscard]] int ReadKeyLine(DefaultKey& defaults, const char* materialPath, char* ivHexOut, char* keyHexOut,
                              int keyIndex);

// Replaces the key and IV of defaults with the key line the index file
// selects (line 19 when the index file is missing, short or out of range),
// when the key material file is there and that line is valid.
void LoadKeyFiles(DefaultKey& defaults, const KeyFilePaths& paths);

}  // namespace veskary::crypto
