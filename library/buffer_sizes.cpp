/*
 * Gives C callers, at run time, the buffer sizes that the header's macros define, with 0 for an
 * argument that has no size.
 */
#include "crypto/veskary_crypto.h"

extern "C" size_t EncryptStringBufferSize(int length) noexcept {
    // Lengths from 0 to VESKARY_CRYPTO_MAX_LENGTH get a size; -1 or one past the maximum gives 0,
    // which a caller must take as a refusal.
    return length < 0 || length > VESKARY_CRYPTO_MAX_LENGTH ? 0 : VESKARY_CRYPTO_HEX_BUFFER_SIZE(length);
}

extern "C" size_t DecryptStringBufferSize(int hexLength) noexcept {
    // Only a negative length is refused; 0 still goes through the macro.
    return hexLength < 0 ? 0 : VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hexLength);
}

extern "C" size_t CardTextBufferSize(void) noexcept { return VESKARY_CARD_TEXT_BUFFER_SIZE; }

extern "C" size_t CardFieldBufferSize(int field) noexcept {
    switch (field) {
    case VESKARY_CARD_FIELD_NUMBER:
        return VESKARY_CARD_NUMBER_BUFFER_SIZE;
    case VESKARY_CARD_FIELD_MONTH:
        return VESKARY_CARD_MONTH_BUFFER_SIZE;
    case VESKARY_CARD_FIELD_YEAR:
        return VESKARY_CARD_YEAR_BUFFER_SIZE;
    case VESKARY_CARD_FIELD_CSC:
        return VESKARY_CARD_CSC_BUFFER_SIZE;
    case VESKARY_CARD_FIELD_NAME:
        return VESKARY_CARD_NAME_BUFFER_SIZE;
    default:
        return 0;
    }
}

extern "C" size_t KeyCheckValueBufferSize(void) noexcept { return VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE; }

extern "C" size_t KeyFilesReasonBufferSize(void) noexcept { return VESKARY_KEY_FILES_REASON_BUFFER_SIZE; }
