#pragma once

#include <cstdint>

namespace veskary::crypto {

// The key index file holds its number as four bytes, lowest first, whatever
// the machine's own order; random draws use the same order.
inline std::uint32_t ReadLittleEndian32(const unsigned char bytes[4]) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

inline void WriteLittleEndian32(std::uint32_t value, unsigned char bytes[4]) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i) & 0xFF);
    }
}

}  // namespace veskary::crypto
