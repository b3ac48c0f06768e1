/*
 * Turns bytes from OpenSSL's generator into uniform numbers, shuffled tables and hex keys. Tables
 * are drawn through RandomBelow, which rests on FillRandom, and a failed draw travels up as an
 * empty result, so no caller gets a partly random value. Raw key bytes stay in local arrays that
 * are wiped on every return.
 */
#include "cli/secure_random.h"

#include "cardtext/scramble_table.h"
#include "crypto/deployment_settings.h"
#include "crypto/hex_text.h"
#include "crypto/little_endian.h"
#include "secure/wipe.h"

#include <openssl/rand.h>

#include <array>
#include <utility>

namespace veskary::cli {

bool FillRandom(std::span<std::uint8_t> bytes) {
    // RAND_bytes can return -1 as well as 0 on failure, so a plain truth test would take an error
    // for success.
    return RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

std::optional<std::uint32_t> RandomBelow(std::uint32_t bound) {
    // Values below 2^32 mod bound are drawn again: without them every
    // remainder is equally likely.
    const std::uint32_t rejectBelow = static_cast<std::uint32_t>(-bound) % bound;
    while (true) {
        std::array<std::uint8_t, 4> bytes;
        if (!FillRandom(bytes)) {
            return std::nullopt;
        }
        const std::uint32_t value = crypto::ReadLittleEndian32(bytes.data());
        // With bound 3, 2^32 mod 3 is 1: only the value 0 is drawn again, and the other 4294967295
        // values split evenly over three remainders.
        if (value >= rejectBelow) {
            return value % bound;
        }
    }
}

namespace {

std::optional<cardtext::ScrambleTable> AnyScrambleTable() {
    cardtext::ScrambleTable table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<int>(i + 1);
    }
    // Fisher-Yates: each place takes one of the positions not yet placed.
    for (std::size_t i = table.size() - 1; i > 0; --i) {
        // Below i + 1, not i, so that an entry may also stay in its place.
        const auto j = RandomBelow(static_cast<std::uint32_t>(i + 1));
        if (!j) {
            return std::nullopt;
        }
        std::swap(table[i], table[*j]);
    }
    return table;
}

}  // namespace

std::optional<cardtext::ScrambleTable> RandomScrambleTable() {
    // Drawing again until one fits keeps every fitting table equally likely.
    while (true) {
        const auto table = AnyScrambleTable();
        // An empty table means the generator failed; it ends the loop and must be tested before
        // the table is read.
        if (!table || cardtext::KeepsCardLengthsApart(*table)) {
            return table;
        }
    }
}

std::optional<secure::SecureString> RandomKeyHex(std::size_t byteCount) {
    std::array<std::uint8_t, crypto::kAesKeySize> bytes;
    const secure::WipeOnExit wipeBytes(bytes);
    // A larger count would make the span below run past the array.
    if (byteCount > bytes.size()) {
        return std::nullopt;
    }
    const std::span<std::uint8_t> key(bytes.data(), byteCount);
    if (!FillRandom(key)) {
        return std::nullopt;
    }
    secure::SecureString hex(2 * byteCount, '\0');
    crypto::BytesToHex(key.data(), key.size(), hex.data());
    return hex;
}

std::optional<secure::SecureString> RandomDesKeyHex(const RandomFill& fill) {
    std::array<std::uint8_t, crypto::kDesKeySize> key;
    const secure::WipeOnExit wipeKey(key);
    do {
        if (!fill(key)) {
            return std::nullopt;
        }
    } while (crypto::IsWeakDesKey(key.data()));
    secure::SecureString hex(2 * key.size(), '\0');
    crypto::BytesToHex(key.data(), key.size(), hex.data());
    return hex;
}

}  // namespace veskary::cli
