/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Veskary crypto interface: DES-CBC string cipher with hex text, keyed by the
 * deployment settings or by the key files in the working directory; and card
 * texts, made and read back as the Veskary window and veskary-cli make and
 * read them.
 *
 * Hex text is two uppercase characters per byte, high nibble first. Every
 * length is a byte count and is rounded up to the DES block size of 8.
 */
#ifndef VESKARY_CRYPTO_H
#define VESKARY_CRYPTO_H

#if defined(_WIN32)
#  if defined(VESKARY_CRYPTO_BUILDING)
#    define VESKARY_CRYPTO_API __declspec(dllexport)
#  else
#    define VESKARY_CRYPTO_API __declspec(dllimport)
#  endif
#else
#  define VESKARY_CRYPTO_API __attribute__((visibility("default")))
#endif

/* A result that must be checked: the output is only valid on OK. */
#if defined(__GNUC__) || defined(__clang__)
#  define VESKARY_CRYPTO_MUST_CHECK __attribute__((warn_unused_result))
#else
#  define VESKARY_CRYPTO_MUST_CHECK
#endif

#include <stddef.h>

#ifdef __cplusplus
#  define VESKARY_CRYPTO_NOEXCEPT noexcept
extern "C" {
#else
#  define VESKARY_CRYPTO_NOEXCEPT
#endif

/* Results. */
#define VESKARY_CRYPTO_OK 0
/* Working memory could not be obtained; nothing was written. */
#define VESKARY_CRYPTO_NO_MEMORY (-1)
/* A required pointer is null, a length is negative or above
 * VESKARY_CRYPTO_MAX_LENGTH, or a key or IV text holds fewer than 16
 * characters; nothing was written. */
#define VESKARY_CRYPTO_INVALID_ARGUMENT (-2)
/* No key or IV was passed and none is configured (no valid deployment
 * settings, no key files loaded); nothing was written. While none is
 * configured, every such call reads the deployment settings again. */
#define VESKARY_CRYPTO_NO_KEY (-3)
/* The call failed for a reason none of the above names (the system refused
 * a lock the library needs, say); nothing was written. */
#define VESKARY_CRYPTO_FAILED (-4)

/* Sizes of the caller's buffers for a given length argument, in size_t so
 * that no length the interface takes can overflow them. */
#define VESKARY_CRYPTO_BLOCK_SIZE 8
#define VESKARY_CRYPTO_PADDED_LENGTH(length) \
    (((size_t)(length) + (VESKARY_CRYPTO_BLOCK_SIZE - 1)) / VESKARY_CRYPTO_BLOCK_SIZE * VESKARY_CRYPTO_BLOCK_SIZE)
#define VESKARY_CRYPTO_HEX_BUFFER_SIZE(length) (2 * VESKARY_CRYPTO_PADDED_LENGTH(length) + 1)
#define VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hexLength) (VESKARY_CRYPTO_PADDED_LENGTH((size_t)(hexLength) / 2) + 1)
/* The largest `length` EncryptString takes: its hex buffer size still fits
 * in an int (and in a 32-bit size_t). Every non-negative `hexLength` is
 * taken, since its plain buffer is never larger. */
#define VESKARY_CRYPTO_MAX_LENGTH 1073741816

/*
 * Encrypts the bytes of `plainText` before `length`, up to its first zero
 * byte (plainText[length] and beyond are never read; the rest of the last
 * block is zero), and writes the ciphertext to `hexOut` as hex text,
 * NUL-terminated.
 *
 * hexOut must hold VESKARY_CRYPTO_HEX_BUFFER_SIZE(length) bytes; length is
 * 0 to VESKARY_CRYPTO_MAX_LENGTH. hexOut may overlap plainText (encrypting
 * in place): the result is the same as with separate buffers.
 * keyHex, ivHex: null for the configured key and IV, or at least 16 hex
 * characters of which the first 16 are used. Key parity bits are ignored.
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int EncryptString(const char *plainText, char *hexOut, int length,
                                     const char *keyHex, const char *ivHex) VESKARY_CRYPTO_NOEXCEPT;

/*
 * Decrypts the hex text `hexIn` (at most `hexLength` characters, never past
 * its terminator; missing ciphertext bytes count as zero) into `plainOut`.
 * The plaintext is copied up to its first zero byte; the rest of the buffer,
 * including the final byte, is zeroed, so plainOut is always a string.
 *
 * plainOut must hold VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(hexLength) bytes. It
 * may overlap hexIn (decrypting in place): the result is the same as with
 * separate buffers.
 * A wrong key or malformed hex text is not detected: it yields other bytes.
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int DecryptString(char *plainOut, const char *hexIn, int hexLength,
                                     const char *keyHex, const char *ivHex) VESKARY_CRYPTO_NOEXCEPT;

/*
 * Replaces the configured key and IV with a key line of ./VarData.kmd, when
 * that file is present and the line decrypts to a valid key and IV. The
 * 4-byte index in ./VarData.ind selects line index + 2; when the index file
 * is missing, shorter than 4 bytes or outside 0..100, line 19 is taken. A
 * file with fewer lines yields its last line. Key files that are not
 * regular files of at most 64 KiB, or that another user than the caller or
 * root could change (the files or a folder on their way), are not read.
 * The files are read once in a process: at this call when the deployment
 * settings are valid, otherwise at the first EncryptString or
 * DecryptString that finds them valid. Every call returns OK.
 */
VESKARY_CRYPTO_API int InitializeCryptoInterface(void) VESKARY_CRYPTO_NOEXCEPT;

/*
 * Card texts. These functions work under the deployment settings that
 * veskary-cli and the window read (VESKARY_CONFIG, else the user's
 * veskary.conf, else /etc/veskary/veskary.conf), in the format they name:
 * des-cbc or aes-256-gcm. As with the configured key, the settings are read
 * again at every call until one finds them valid, and then kept for the
 * process. Under des-cbc, once InitializeCryptoInterface has loaded the key
 * files, their key and IV take the place of the settings' own, as they do
 * for EncryptString and DecryptString.
 *
 * Every text is passed with its length in bytes and needs no terminator; a
 * pointer may be null only when its length is 0. Texts are UTF-8.
 */

/* Card types. */
#define VESKARY_CARD_MASTERCARD 0
#define VESKARY_CARD_VISA 1

/* Results of EncryptCardEntry: the check the entry failed, one for each
 * message of the window's Go button (CardTextMessage gives its text). */
#define VESKARY_CARD_NOT_NUMERIC (-101)          /* "Card number is not numeric. Only digits allowed" */
#define VESKARY_CARD_MASTERCARD_TOO_SHORT (-102) /* "Card number too short" */
#define VESKARY_CARD_NOT_MASTERCARD (-103)       /* "Not a valid MasterCard number" */
#define VESKARY_CARD_VISA_LENGTH (-104)          /* "Invalid card number length" */
#define VESKARY_CARD_NOT_VISA (-105)             /* "Not a valid Visa card number" */
#define VESKARY_CARD_CHECK_DIGIT (-106)          /* "Invalid card number" */
#define VESKARY_CARD_EXPIRED (-107)              /* "Card is expired" */
#define VESKARY_CARD_EXPIRY_NOT_VALID (-108)     /* "Expiration date is not valid" */
#define VESKARY_CARD_CSC_INCOMPLETE (-109)       /* "CSC code missing or incomplete" */
#define VESKARY_CARD_NAME_MISSING (-110)         /* "Name must be filled in" */
#define VESKARY_CARD_NAME_UNSUPPORTED (-111)     /* "Name contains unsupported characters" */
#define VESKARY_CARD_NAME_TOO_LONG (-112)        /* "Name on card is too long" */

/* Results of DecodeCardText: why the text holds no card, as veskary-cli
 * decode says it (CardTextMessage gives its text). */
#define VESKARY_CARD_TEXT_NOT_HEX (-201)               /* "not hex text" */
#define VESKARY_CARD_TEXT_NOT_WHOLE_BLOCKS (-202)      /* "not a whole number of cipher blocks" */
#define VESKARY_CARD_TEXT_TOO_LONG (-203)              /* "too long for a card text" */
#define VESKARY_CARD_TEXT_NO_CARD_RECORD (-204)        /* "does not decrypt to a card record" */
#define VESKARY_CARD_TEXT_NOT_SINGLE (-205)            /* "not a single card text" */
#define VESKARY_CARD_TEXT_AMBIGUOUS_LENGTH (-206)      /* "ambiguous card number length" */
#define VESKARY_CARD_TEXT_NOT_UNDER_SETTINGS (-207)    /* "not a card text under these settings" */

/* The fields of DecodeCardText, for CardFieldBufferSize. */
#define VESKARY_CARD_FIELD_NUMBER 1
#define VESKARY_CARD_FIELD_MONTH 2
#define VESKARY_CARD_FIELD_YEAR 3
#define VESKARY_CARD_FIELD_CSC 4
#define VESKARY_CARD_FIELD_NAME 5

/* Buffer sizes, terminator included; the functions below give the same for
 * callers that cannot read macros (Python's ctypes, Node). */
#define VESKARY_CARD_TEXT_BUFFER_SIZE 4145   /* any card text of either format */
#define VESKARY_CARD_NUMBER_BUFFER_SIZE 17
#define VESKARY_CARD_MONTH_BUFFER_SIZE 3
#define VESKARY_CARD_YEAR_BUFFER_SIZE 5
#define VESKARY_CARD_CSC_BUFFER_SIZE 4
#define VESKARY_CARD_NAME_BUFFER_SIZE 4031   /* the longest name, in UTF-8 */
#define VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE 7
#define VESKARY_KEY_FILES_REASON_BUFFER_SIZE 8192

/*
 * Checks a card entry as the window's Go button does, with the same checks
 * in the same order, and on success writes its card text (uppercase hex,
 * NUL-terminated) to cardTextOut, which holds cardTextSize bytes, at least
 * VESKARY_CARD_TEXT_BUFFER_SIZE.
 *
 * cardType is VESKARY_CARD_MASTERCARD or VESKARY_CARD_VISA. number is the
 * card number, its digits alone or grouped by spaces, dashes or dots as the
 * window's paste takes it; month ("01" to "12") and year (four digits) are
 * the expiry as the window's lists hold them; csc is the security code; name
 * is the name on the card, upper-cased as the window's name box keeps it.
 * The expiry is checked against today's date on the system clock, local
 * time, as the window does.
 *
 * Result: VESKARY_CRYPTO_OK; a VESKARY_CARD_* check code; VESKARY_CRYPTO_NO_KEY
 * when there are no valid settings; VESKARY_CRYPTO_NO_MEMORY or
 * VESKARY_CRYPTO_FAILED; VESKARY_CRYPTO_INVALID_ARGUMENT (an unknown card
 * type, a null pointer with a length, a buffer too small: nothing written).
 * On every result but OK and INVALID_ARGUMENT, cardTextOut holds the empty
 * string. An aes-256-gcm text carries a fresh nonce: two calls give two
 * texts.
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int EncryptCardEntry(
    char *cardTextOut, size_t cardTextSize, int cardType, const char *number, size_t numberLength,
    const char *month, size_t monthLength, const char *year, size_t yearLength, const char *csc,
    size_t cscLength, const char *name, size_t nameLength) VESKARY_CRYPTO_NOEXCEPT;

/*
 * EncryptCardEntry with today's date given (todayYear 1 to 9999, todayMonth
 * 1 to 12; anything else is VESKARY_CRYPTO_INVALID_ARGUMENT), for a caller
 * whose clock is not the system's, and for tests that must not depend on
 * the date.
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int EncryptCardEntryOn(
    char *cardTextOut, size_t cardTextSize, int cardType, const char *number, size_t numberLength,
    const char *month, size_t monthLength, const char *year, size_t yearLength, const char *csc,
    size_t cscLength, const char *name, size_t nameLength, int todayYear, int todayMonth) VESKARY_CRYPTO_NOEXCEPT;

/*
 * Reads the card text cardText (cardTextLength characters, no line break)
 * back into its fields under the settings, as veskary-cli decode does: the
 * card type into *cardTypeOut and each field, NUL-terminated, into its
 * buffer, of at least the size CardFieldBufferSize gives for it (the
 * VESKARY_CARD_*_BUFFER_SIZE macros). The name comes as UTF-8.
 *
 * Result: VESKARY_CRYPTO_OK; a VESKARY_CARD_TEXT_* code; VESKARY_CRYPTO_NO_KEY
 * when there are no valid settings; VESKARY_CRYPTO_NO_MEMORY or
 * VESKARY_CRYPTO_FAILED; VESKARY_CRYPTO_INVALID_ARGUMENT (nothing written).
 * On every result but OK and INVALID_ARGUMENT, each field holds the empty
 * string and *cardTypeOut is -1.
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int DecodeCardText(
    int *cardTypeOut, char *numberOut, size_t numberSize, char *monthOut, size_t monthSize, char *yearOut,
    size_t yearSize, char *cscOut, size_t cscSize, char *nameOut, size_t nameSize, const char *cardText,
    size_t cardTextLength) VESKARY_CRYPTO_NOEXCEPT;

/*
 * The text the window or veskary-cli decode gives for a result of
 * EncryptCardEntry or DecodeCardText: the check's message for a VESKARY_CARD_*
 * code, the decoder's for a VESKARY_CARD_TEXT_* code, and "Encryption key is
 * not configured" for VESKARY_CRYPTO_NO_KEY; null for any other result. The
 * text is static: never free it.
 */
VESKARY_CRYPTO_API const char *CardTextMessage(int result) VESKARY_CRYPTO_NOEXCEPT;

/*
 * Writes the key check value of the key that card texts are made under (six
 * uppercase hex digits, NUL-terminated) to kcvOut, which holds kcvSize
 * bytes, at least VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE: what the reading
 * party compares to see that both hold the same key. Under des-cbc, the DES
 * key (the key files' once loaded); under aes-256-gcm, the AES key's.
 * Result: VESKARY_CRYPTO_OK, VESKARY_CRYPTO_NO_KEY (no valid settings;
 * kcvOut holds the empty string), VESKARY_CRYPTO_NO_MEMORY,
 * VESKARY_CRYPTO_FAILED, or VESKARY_CRYPTO_INVALID_ARGUMENT (nothing
 * written).
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int ConfiguredKeyCheckValue(char *kcvOut,
                                                                        size_t kcvSize) VESKARY_CRYPTO_NOEXCEPT;

/* What InitializeCryptoInterface did with the key files. */
#define VESKARY_KEY_FILES_NOT_REQUESTED 0 /* it was not called */
#define VESKARY_KEY_FILES_WAITING 1       /* called before the des-cbc settings were valid: the files are
                                           * read at the first call that finds them valid */
#define VESKARY_KEY_FILES_ABSENT 2        /* no ./VarData.kmd: the settings' key applies */
#define VESKARY_KEY_FILES_LOADED 3        /* their key and IV are the configured ones */
#define VESKARY_KEY_FILES_REFUSED 4       /* not taken, for the reason given: the settings' key applies */

/*
 * Writes one of the VESKARY_KEY_FILES_* values to *statusOut and, when
 * reasonOut is not null, the reason for VESKARY_KEY_FILES_REFUSED (naming
 * the file at fault; the empty string for the others) to reasonOut, which
 * holds reasonSize bytes; a reason longer than VESKARY_KEY_FILES_REASON_BUFFER_SIZE
 * - 1 bytes, or than the buffer, is cut at a character. Reads no file.
 * Result: VESKARY_CRYPTO_OK, VESKARY_CRYPTO_NO_MEMORY, VESKARY_CRYPTO_FAILED
 * or VESKARY_CRYPTO_INVALID_ARGUMENT (statusOut null, or reasonOut with a
 * size of 0; nothing written).
 */
VESKARY_CRYPTO_API VESKARY_CRYPTO_MUST_CHECK int KeyFilesStatus(int *statusOut, char *reasonOut,
                                                               size_t reasonSize) VESKARY_CRYPTO_NOEXCEPT;

/*
 * Buffer sizes, terminator included, as the macros above give them:
 * EncryptString's hexOut for a length (0 when length is outside 0 to
 * VESKARY_CRYPTO_MAX_LENGTH), DecryptString's plainOut for a hexLength (0
 * when it is negative), any card text, a field of DecodeCardText (one of
 * the VESKARY_CARD_FIELD_* values; 0 for any other), a key check value and
 * a key files reason.
 */
VESKARY_CRYPTO_API size_t EncryptStringBufferSize(int length) VESKARY_CRYPTO_NOEXCEPT;
VESKARY_CRYPTO_API size_t DecryptStringBufferSize(int hexLength) VESKARY_CRYPTO_NOEXCEPT;
VESKARY_CRYPTO_API size_t CardTextBufferSize(void) VESKARY_CRYPTO_NOEXCEPT;
VESKARY_CRYPTO_API size_t CardFieldBufferSize(int field) VESKARY_CRYPTO_NOEXCEPT;
VESKARY_CRYPTO_API size_t KeyCheckValueBufferSize(void) VESKARY_CRYPTO_NOEXCEPT;
VESKARY_CRYPTO_API size_t KeyFilesReasonBufferSize(void) VESKARY_CRYPTO_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* VESKARY_CRYPTO_H */
