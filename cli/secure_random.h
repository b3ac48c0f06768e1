#pragma once

#include "cardtext/card_record.h"
#include "crypto/des_cbc.h"
#include "secure/secure_string.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace veskary::cli {

// Fills bytes from OpenSSL's generator; false when it cannot deliver.
bool FillRandom(std::span<std::uint8_t> bytes);

// A uniformly random number in 0..bound-1 (bound > 0).
std::optional<std::uint32_t> RandomBelow(std::uint32_t bound);

// A uniformly random permutation of 1..28 among those that keep card
// lengths apart (KeepsCardLengthsApart): about one in three does.
std::optional<cardtext::ScrambleTable> RandomScrambleTable();

// Random bytes as uppercase hex digits: by default eight, for a DES key or
// IV.
std::optional<secure::SecureString> RandomKeyHex(std::size_t byteCount = crypto::kDesKeySize);

// What fills bytes with random ones; false when it cannot deliver.
using RandomFill = std::function<bool(std::span<std::uint8_t>)>;

// A DES key as uppercase hex digits that is none of the weak or semi-weak
// keys: one drawn as such (one draw in 2^52) is drawn again from fill.
std::optional<secure::SecureString> RandomDesKeyHex(const RandomFill& fill = FillRandom);

}  // namespace veskary::cli
