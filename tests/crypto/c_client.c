/* SPDX-License-Identifier: Apache-2.0 */
/* Uses the library exactly as a C program would: the published DES-CBC
 * example (FIPS 81) under an explicit key and IV, and back. */
#include "crypto/veskary_crypto.h"

#include <stdio.h>
#include <string.h>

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
    if (InitializeCryptoInterface() != VESKARY_CRYPTO_OK) {
        return 1;
    }
    puts("C client: ok");
    return 0;
}
