/*
 * Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count
 * as one; malformed text is not detected.
 */
#include "cli/utf8_text.h"

namespace veskary::cli {
namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t length = 0;
    for (const char byte : text) {
        length += StartsCharacter(byte) ? 1 : 0;
    }
    return length;
}

}  // namespace veskary::cli
