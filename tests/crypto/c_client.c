/* SPDX-License-Identifier: Apache-2.0 */
/* Uses the library exactly as a C program would: the published DES-CBC
 * example (FIPS 81) under an explicit key and IV, and back. */
#include "crypto/veskary_crypto.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A C caller sizes its buffers with the header's macros and may encrypt in
 * place: the result must match separate buffers, also past one work chunk. */
static int InPlaceMatchesSeparateBuffers(void) {
    enum { kLength = 8192 };
    char *plain = malloc(kLength + 1);
    char *separate = malloc(VESKARY_CRYPTO_HEX_BUFFER_SIZE(kLength));
    char *inPlace = malloc(VESKARY_CRYPTO_HEX_BUFFER_SIZE(kLength));
    int ok = plain != NULL && separate != NULL && inPlace != NULL;
    if (ok) {
        int i;
        for (i = 0; i < kLength; ++i) {
            plain[i] = (char)('a' + i % 26);
        }
        plain[kLength] = '\0';
        memcpy(inPlace, plain, kLength + 1);
        ok = EncryptString(plain, separate, kLength, "0123456789ABCDEF", "1234567890ABCDEF") == VESKARY_CRYPTO_OK &&
             EncryptString(inPlace, inPlace, kLength, "0123456789ABCDEF", "1234567890ABCDEF") == VESKARY_CRYPTO_OK &&
             strcmp(separate, inPlace) == 0 &&
             DecryptString(inPlace, inPlace, (int)strlen(inPlace), "0123456789ABCDEF", "1234567890ABCDEF") ==
                 VESKARY_CRYPTO_OK &&
             strcmp(inPlace, plain) == 0;
    }
    free(plain);
    free(separate);
    free(inPlace);
    return ok;
}

int main(void) {
    static const char plain[] = "Now is the time for all ";
    static const char expected[] = "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6";
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof plain - 1)];
    char back[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(sizeof expected - 1)];

    if (EncryptString(plain, hex, (int)strlen(plain), "0123456789ABCDEF", "1234567890ABCDEF") != VESKARY_CRYPTO_OK ||
        strcmp(hex, expected) != 0) {
        fprintf(stderr, "EncryptString gave %s\n", hex);
        return 1;
    }
    if (DecryptString(back, hex, (int)strlen(hex), "0123456789ABCDEF", "1234567890ABCDEF") != VESKARY_CRYPTO_OK ||
        strcmp(back, plain) != 0) {
        fprintf(stderr, "DecryptString gave %s\n", back);
        return 1;
    }
    /* The sizes never wrap: INT_MAX needs more than an int can count, and
     * the interface refuses a length whose buffer it cannot size. */
    if ((sizeof(size_t) > sizeof(int) && VESKARY_CRYPTO_HEX_BUFFER_SIZE(INT_MAX) <= (size_t)INT_MAX) ||
        EncryptString("4111", hex, INT_MAX, "0123456789ABCDEF", "1234567890ABCDEF") !=
            VESKARY_CRYPTO_INVALID_ARGUMENT) {
        fputs("a length beyond VESKARY_CRYPTO_MAX_LENGTH was taken\n", stderr);
        return 1;
    }
    if (!InPlaceMatchesSeparateBuffers()) {
        fputs("encrypting in place differs from separate buffers\n", stderr);
        return 1;
    }
    if (InitializeCryptoInterface() != VESKARY_CRYPTO_OK) {
        return 1;
    }
    puts("C client: ok");
    return 0;
}
