#pragma once

#include <cstddef>
#include <cstdint>

namespace veskary::crypto {

// Writes 2 * count uppercase hex characters, no terminator.
void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* text);

// Decodes count bytes from the first 2 * count characters of text. Characters
// that are not hex digits are not rejected: they map through the same
// arithmetic as digits, which the reading side of the card text relies on.
void HexToBytes(const char* text, std::uint8_t* bytes, std::size_t count);

// True when the first count characters are all ASCII hex digits, in either
// case: readers take lowercase too, as a database may store it.
bool IsHexText(const char* text, std::size_t count);

}  // namespace veskary::crypto
