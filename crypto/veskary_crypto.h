/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Veskary crypto interface: DES-CBC string cipher with hex text, keyed by the
 * deployment settings or by the key files in the working directory.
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

#ifdef __cplusplus
}
#endif

#endif /* VESKARY_CRYPTO_H */
