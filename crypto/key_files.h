#pragma once

namespace veskary::crypto {

inline constexpr char kKeyIndexPath[] = "./VarData.ind";
inline constexpr char kKeyMaterialPath[] = "./VarData.kmd";
inline constexpr int kFallbackKeyIndex = 17;
inline constexpr int kMaxKeyIndex = 100;
inline constexpr int kKeyTextSize = 17;

// The signed little-endian 32-bit value at the start of the index file, or -1
// when the file is missing or shorter than 4 bytes.
int ReadKeyIndex();

// Fills ivHexOut and keyHexOut (kKeyTextSize bytes each, NUL-terminated) from
// key line keyIndex + 2 of the key material file, unwrapped with the key and
// IV that line 1 carries. A file shorter than that yields its last line.
// Returns VESKARY_CRYPTO_KEY_FILE_MISSING when the file cannot be opened;
// the buffers are only written when both lines decrypt to hex text.
int ReadKeyLine(char* ivHexOut, char* keyHexOut, int keyIndex);

}  // namespace veskary::crypto
