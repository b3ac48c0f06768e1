#include "crypto/key_check_value.h"

#include "crypto/hex_text.h"
#include "crypto/wiped_buffer.h"

namespace veskary::crypto {

std::string DesKeyCheckValue(const std::uint8_t key[kDesKeySize]) {
    DES_key_schedule schedule;
    WipeOnExit wipeSchedule(schedule);
    BuildDesSchedule(key, &schedule);
    // One block under a zero IV is the block cipher itself.
    const std::uint8_t zeroIv[kDesBlockSize] = {};
    std::uint8_t block[kDesBlockSize] = {};
    DesCbcEncryptInPlace(schedule, zeroIv, block, sizeof block);
    std::string text(kKeyCheckValueLength, '\0');
    BytesToHex(block, kKeyCheckValueLength / 2, text.data());
    return text;
}

}  // namespace veskary::crypto
