/*
 * Gives each decode fault a fixed text; the pointers are to string literals, so callers never free
 * them.
 */
#include "cardtext/decode_result.h"

namespace veskary::cardtext {

const char* DecodeFaultText(DecodeFault fault) {
    // Without a default label, compilers can warn when a new enumerator has no text.
    switch (fault) {
    case DecodeFault::None:
        return "";
    case DecodeFault::NotHexText:
        return "not hex text";
    case DecodeFault::NotWholeBlocks:
        return "not a whole number of cipher blocks";
    case DecodeFault::TooLong:
        return "too long for a card text";
    case DecodeFault::DecryptionFailed:
        return "decryption failed";
    case DecodeFault::NotACardRecord:
        return "does not decrypt to a card record";
    case DecodeFault::NotASingleCardText:
        return "not a single card text";
    case DecodeFault::AmbiguousLength:
        return "ambiguous card number length";
    case DecodeFault::NotACardTextUnderTheseSettings:
        return "not a card text under these settings";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace veskary::cardtext
