/* SPDX-License-Identifier: Apache-2.0 */
/* The card text functions of the library as a C program uses them, with
 * its buffers sized by the header's macros. Run by card_text_clients_test.sh
 * beside card_text_client.py, which does the same through Python's ctypes:
 *   card_text_client encrypt TYPE NUMBER MONTH YEAR CSC NAME [TODAY_YEAR TODAY_MONTH]
 *   card_text_client decode TEXT
 *   card_text_client kcv
 *   card_text_client keyfiles      (what InitializeCryptoInterface did with the key files)
 *   card_text_client misuse        (arguments the functions must refuse)
 *   card_text_client threads       (a DES entry from many threads at once)
 * With INITIALIZE set, InitializeCryptoInterface is called first. TYPE is 0
 * (MasterCard) or 1 (Visa). A text is printed on one line; a
 * failure as "error CODE: MESSAGE" with exit status 1. */
#include "crypto/veskary_crypto.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Turns the first argument into calls on the library's C interface and answers with printed text
   and an exit status. main picks the mode, and the modes that make or read one value pass a
   refused call to Report, which prints its code and message and gives status 1. Status 2 means
   wrong arguments, and 3 means that a set-up step failed or the library left its buffers or status
   in a state the client rules out. Buffers are filled with a marker before calls, so a cleared
   buffer can be told from an untouched one. */
static int Report(int result) {
    const char *message = CardTextMessage(result);
    printf("error %d: %s\n", result, message != NULL ? message : "(no message)");
    return 1;
}

static int Encrypt(int argc, char **argv) {
    char text[VESKARY_CARD_TEXT_BUFFER_SIZE];
    int result;
    /* The program name, the mode and six fields make 8; today's year and month make 10. One of the
       two alone is refused. */
    if (argc != 8 && argc != 10) {
        return 2;
    }
    /* Without this fill the check for an empty text after a failure would read an uninitialized
       byte. */
    memset(text, 'x', sizeof text);
    if (argc == 10) {
        /* atoi gives 0 for a word that is not a number, so such a TYPE goes in as MasterCard. The
           strings go in with their lengths, terminators not counted. */
        result = EncryptCardEntryOn(text, sizeof text, atoi(argv[2]), argv[3], strlen(argv[3]), argv[4],
                                    strlen(argv[4]), argv[5], strlen(argv[5]), argv[6], strlen(argv[6]), argv[7],
                                    strlen(argv[7]), atoi(argv[8]), atoi(argv[9]));
    } else {
        result = EncryptCardEntry(text, sizeof text, atoi(argv[2]), argv[3], strlen(argv[3]), argv[4],
                                  strlen(argv[4]), argv[5], strlen(argv[5]), argv[6], strlen(argv[6]), argv[7],
                                  strlen(argv[7]));
    }
    if (result != VESKARY_CRYPTO_OK) {
        /* A refused entry leaves no text behind to be taken for its own. */
        if (text[0] != '\0') {
            puts("a failed call left a card text");
            return 3;
        }
        return Report(result);
    }
    puts(text);
    return 0;
}

static int Decode(const char *cardText) {
    /* 99 is neither a card type nor the -1 a failed call must store, so finding -1 later proves
       the call wrote it. */
    int type = 99;
    char number[VESKARY_CARD_NUMBER_BUFFER_SIZE], month[VESKARY_CARD_MONTH_BUFFER_SIZE];
    char year[VESKARY_CARD_YEAR_BUFFER_SIZE], csc[VESKARY_CARD_CSC_BUFFER_SIZE];
    char name[VESKARY_CARD_NAME_BUFFER_SIZE];
    int result;
    memset(number, 'x', sizeof number);
    memset(csc, 'x', sizeof csc);
    memset(name, 'x', sizeof name);
    result = DecodeCardText(&type, number, sizeof number, month, sizeof month, year, sizeof year, csc,
                            sizeof csc, name, sizeof name, cardText, strlen(cardText));
    if (result != VESKARY_CRYPTO_OK) {
        if (type != -1 || number[0] != '\0' || csc[0] != '\0' || name[0] != '\0') {
            puts("a failed call left fields behind");
            return 3;
        }
        return Report(result);
    }
    /* The name comes last because it may hold spaces; the fields before it can still be split off
       one by one. */
    printf("%d %s %s %s %s %s\n", type, number, month, year, csc, name);
    return 0;
}

static int KeyCheckValue(void) {
    char kcv[VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE];
    const int result = ConfiguredKeyCheckValue(kcv, sizeof kcv);
    if (result != VESKARY_CRYPTO_OK) {
        return Report(result);
    }
    puts(kcv);
    return 0;
}

static int KeyFiles(void) {
    /* The position of each word is the status number it stands for, so a new status needs its word
       here and a higher limit in the check below. */
    static const char *const names[] = {"not requested", "waiting", "absent", "loaded", "refused"};
    int status = -1;
    char reason[VESKARY_KEY_FILES_REASON_BUFFER_SIZE];
    /* The range check must come before names is indexed: status starts at -1, and 5 would read
       past the last word. */
    if (KeyFilesStatus(&status, reason, sizeof reason) != VESKARY_CRYPTO_OK || status < 0 || status > 4) {
        return 3;
    }
    /* With a reason the line reads "refused: " and the reason; with an empty one, just the word. */
    printf("%s%s%s\n", names[status], reason[0] != '\0' ? ": " : "", reason);
    return 0;
}

enum { kThreads = 8, kTextsPerThread = 50 };

/* The first calls of a process race to read the settings: every thread
 * must still get the one text of the entry. */
static int threadFailed = 1;

/* Makes the same entry 50 times and stops at the first failure. With a null firstText only the
   result codes count; otherwise each text must also equal firstText. The fixed day, December 2026,
   keeps the clock out of it. The address of threadFailed serves only as a non-null answer for
   pthread_join. */
static void *MakeTexts(void *firstText) {
    char text[VESKARY_CARD_TEXT_BUFFER_SIZE];
    int i;
    for (i = 0; i < kTextsPerThread; ++i) {
        if (EncryptCardEntryOn(text, sizeof text, 0, "5555555555554444", 16, "12", 2, "2030", 4, "123", 3, "PAT", 3,
                               2026, 12) != VESKARY_CRYPTO_OK ||
            (firstText != NULL && strcmp(text, firstText) != 0)) {
            return &threadFailed;
        }
    }
    return NULL;
}

/* Runs two rounds of 8 threads, 400 texts a round. The first has no text to compare with, since
   making one beforehand would read the settings before the threads could race for them. The second
   compares each text with the one made in between. */
static int Threads(void) {
    pthread_t threads[kThreads];
    char first[VESKARY_CARD_TEXT_BUFFER_SIZE];
    int i, failed = 0;
    for (i = 0; i < kThreads; ++i) {
        if (pthread_create(&threads[i], NULL, MakeTexts, NULL) != 0) {
            return 3;
        }
    }
    /* Every thread is joined even after one has failed, and failed keeps a 1 once it is set. */
    for (i = 0; i < kThreads; ++i) {
        void *result;
        pthread_join(threads[i], &result);
        failed |= result != NULL;
    }
    /* The order of the test matters: first is filled only when no thread failed, and after all of
       them have ended. */
    if (failed || EncryptCardEntryOn(first, sizeof first, 0, "5555555555554444", 16, "12", 2, "2030", 4, "123", 3,
                                     "PAT", 3, 2026, 12) != VESKARY_CRYPTO_OK) {
        puts("a thread got no card text");
        return 1;
    }
    for (i = 0; i < kThreads; ++i) {
        /* The threads only read first, which lives in this function's frame and so must outlast
           them; the joins below see to that. */
        if (pthread_create(&threads[i], NULL, MakeTexts, first) != 0) {
            return 3;
        }
    }
    for (i = 0; i < kThreads; ++i) {
        void *result;
        pthread_join(threads[i], &result);
        failed |= result != NULL;
    }
    puts(failed ? "a thread got another card text" : first);
    return failed;
}

/* Counts a false condition in the caller's own failures variable and goes on, so one run shows all
   that is wrong. The do-while makes the macro a single statement. */
#define EXPECT(condition)                                              \
    do {                                                               \
        if (!(condition)) {                                            \
            printf("%s:%d: not so: %s\n", __FILE__, __LINE__, #condition); \
            failures++;                                                \
        }                                                              \
    } while (0)

/* Arguments a caller gets wrong are refused before anything is written. */
static int Misuse(void) {
    int failures = 0;
    /* One byte more than needed: a larger buffer must be accepted, as the empty Visa entry below
       shows by getting a verdict on the card. */
    char text[VESKARY_CARD_TEXT_BUFFER_SIZE + 1];
    char small[VESKARY_CARD_TEXT_BUFFER_SIZE - 1];
    char field[VESKARY_CARD_NAME_BUFFER_SIZE];
    char kcv[VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE];
    int type = 99;
    int status = 99;

    memset(small, 'x', sizeof small);
    /* The fields are good, so only the capacity, one byte short, can be the cause of the refusal. */
    EXPECT(EncryptCardEntryOn(small, sizeof small, 0, "5555555555554444", 16, "12", 2, "2030", 4, "123", 3, "PAT", 3,
                              2026, 12) == VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT(small[0] == 'x');
    text[0] = 'x';
    EXPECT(EncryptCardEntryOn(text, sizeof text, 2, "5555555555554444", 16, "12", 2, "2030", 4, "123", 3, "PAT", 3,
                              2026, 12) == VESKARY_CRYPTO_INVALID_ARGUMENT);
    /* A null pointer is refused here because its length is 16; with length 0 it passes further
       down. */
    EXPECT(EncryptCardEntryOn(text, sizeof text, 0, NULL, 16, "12", 2, "2030", 4, "123", 3, "PAT", 3, 2026, 12) ==
           VESKARY_CRYPTO_INVALID_ARGUMENT);
    /* Month 13 is today's month, not the card's; the next call does the same with year 0. */
    EXPECT(EncryptCardEntryOn(text, sizeof text, 0, "5555555555554444", 16, "12", 2, "2030", 4, "123", 3, "PAT", 3,
                              2026, 13) == VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT(EncryptCardEntryOn(text, sizeof text, 0, "5555555555554444", 16, "12", 2, "2030", 4, "123", 3, "PAT", 3, 0,
                              12) == VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT(text[0] == 'x');
    /* Empty fields may come as null pointers: Go judges them. */
    EXPECT(EncryptCardEntryOn(text, sizeof text, 1, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, 2026, 12) ==
           VESKARY_CARD_VISA_LENGTH);
    /* An entry that was judged and refused clears the text, while the bad arguments above left its
       'x' in place. */
    EXPECT(text[0] == '\0');

    memset(field, 'x', sizeof field);
    /* One array is cut into five buffers 100 bytes apart. The number's capacity is one short, so
       neither type nor the first byte may change. */
    EXPECT(DecodeCardText(&type, field, VESKARY_CARD_NUMBER_BUFFER_SIZE - 1, field + 100,
                          VESKARY_CARD_MONTH_BUFFER_SIZE, field + 200, VESKARY_CARD_YEAR_BUFFER_SIZE, field + 300,
                          VESKARY_CARD_CSC_BUFFER_SIZE, field + 400, VESKARY_CARD_NAME_BUFFER_SIZE - 400, "00", 2) ==
           VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT(type == 99 && field[0] == 'x');
    EXPECT(ConfiguredKeyCheckValue(kcv, sizeof kcv - 1) == VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT(KeyFilesStatus(NULL, NULL, 0) == VESKARY_CRYPTO_INVALID_ARGUMENT);
    EXPECT(KeyFilesStatus(&status, kcv, 0) == VESKARY_CRYPTO_INVALID_ARGUMENT && status == 99);

    /* Codes without a message give null, which is why Report has words of its own to print. */
    EXPECT(CardTextMessage(VESKARY_CRYPTO_OK) == NULL && CardTextMessage(-100) == NULL &&
           CardTextMessage(VESKARY_CRYPTO_NO_MEMORY) == NULL);

    /* The functions give what the macros give. */
    EXPECT(EncryptStringBufferSize(37) == VESKARY_CRYPTO_HEX_BUFFER_SIZE(37) && EncryptStringBufferSize(37) == 81);
    /* A length outside the allowed range gives size 0, on either side of it. */
    EXPECT(EncryptStringBufferSize(-1) == 0 && EncryptStringBufferSize(VESKARY_CRYPTO_MAX_LENGTH + 1) == 0);
    EXPECT(DecryptStringBufferSize(65) == VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(65) && DecryptStringBufferSize(-1) == 0);
    EXPECT(CardTextBufferSize() == VESKARY_CARD_TEXT_BUFFER_SIZE);
    /* 0 and 6 name no field, so their size is 0. */
    EXPECT(CardFieldBufferSize(VESKARY_CARD_FIELD_NUMBER) == VESKARY_CARD_NUMBER_BUFFER_SIZE &&
           CardFieldBufferSize(VESKARY_CARD_FIELD_MONTH) == VESKARY_CARD_MONTH_BUFFER_SIZE &&
           CardFieldBufferSize(VESKARY_CARD_FIELD_YEAR) == VESKARY_CARD_YEAR_BUFFER_SIZE &&
           CardFieldBufferSize(VESKARY_CARD_FIELD_CSC) == VESKARY_CARD_CSC_BUFFER_SIZE &&
           CardFieldBufferSize(VESKARY_CARD_FIELD_NAME) == VESKARY_CARD_NAME_BUFFER_SIZE &&
           CardFieldBufferSize(0) == 0 && CardFieldBufferSize(6) == 0);
    EXPECT(KeyCheckValueBufferSize() == VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE &&
           KeyFilesReasonBufferSize() == VESKARY_KEY_FILES_REASON_BUFFER_SIZE);
    if (failures == 0) {
        puts("misuse refused");
    }
    return failures == 0 ? 0 : 1;
}

int main(int argc, char **argv) {
    /* Only the presence of INITIALIZE counts; an empty value also asks for the call. It comes
       before any mode, so the mode finds the key files already asked for. */
    if (getenv("INITIALIZE") != NULL && InitializeCryptoInterface() != VESKARY_CRYPTO_OK) {
        return 3;
    }
    /* Encrypt counts its own arguments, as it takes two forms; the other modes are matched with
       their exact count, and a wrong one ends at the usage line. */
    if (argc >= 2 && strcmp(argv[1], "encrypt") == 0) {
        return Encrypt(argc, argv);
    }
    if (argc == 3 && strcmp(argv[1], "decode") == 0) {
        return Decode(argv[2]);
    }
    if (argc == 2 && strcmp(argv[1], "kcv") == 0) {
        return KeyCheckValue();
    }
    if (argc == 2 && strcmp(argv[1], "keyfiles") == 0) {
        return KeyFiles();
    }
    if (argc == 2 && strcmp(argv[1], "misuse") == 0) {
        return Misuse();
    }
    if (argc == 2 && strcmp(argv[1], "threads") == 0) {
        return Threads();
    }
    fputs("usage: card_text_client encrypt|decode|kcv|keyfiles|misuse|threads ...\n", stderr);
    return 2;
}
