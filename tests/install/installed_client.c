/* SPDX-License-Identifier: Apache-2.0 */
/* A program built only against what the installation put in place: the
 * header as <veskary/veskary_crypto.h> and the library through pkg-config
 * or the CMake package. Prints the card text it made. */
#include <veskary/veskary_crypto.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    /* The published DES-CBC example of FIPS 81. */
    static const char key[] = "0123456789ABCDEF";
    static const char iv[] = "1234567890ABCDEF";
    static const char plain[] = "Now is the time for all ";
    static const char expected[] = "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6";
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof plain - 1)];
    char back[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(sizeof expected - 1)];

    if (EncryptString(plain, hex, (int)strlen(plain), key, iv) != VESKARY_CRYPTO_OK || strcmp(hex, expected) != 0) {
        fprintf(stderr, "EncryptString gave %s\n", hex);
        return 1;
    }
    if (DecryptString(back, hex, (int)strlen(hex), key, iv) != VESKARY_CRYPTO_OK || strcmp(back, plain) != 0) {
        fprintf(stderr, "DecryptString gave %s\n", back);
        return 1;
    }
    /* A card text under the settings VESKARY_CONFIG names, for the test to
     * read back with veskary-cli; the date is given, so none expires. */
    {
        char text[VESKARY_CARD_TEXT_BUFFER_SIZE];
        const int result = EncryptCardEntryOn(text, sizeof text, VESKARY_CARD_VISA, "4111111111111111", 16, "12", 2,
                                              "2030", 4, "123", 3, "Pat Smith", 9, 2026, 1);
        if (result != VESKARY_CRYPTO_OK || CardTextBufferSize() != sizeof text) {
            fprintf(stderr, "EncryptCardEntryOn: %s\n", CardTextMessage(result));
            return 1;
        }
        puts(text);
    }
    return 0;
}
