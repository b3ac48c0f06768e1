/*
 * Implements the C functions that turn card fields into a card text, read a card text back and
 * report the key's check value. Those that fill buffers first check pointers and sizes, and an
 * invalid argument leaves the outputs untouched. The work then runs inside crypto::ResultOf: it
 * empties the outputs, fetches the deployment and writes results only once they are complete. So a
 * failure past the argument checks leaves empty texts, not part of a result.
 */
#include "cardentry/calendar_date.h"
#include "cardentry/card_entry_seal.h"
#include "cardentry/latin1_text.h"
#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_number.h"
#include "cardtext/card_text_decoder.h"
#include "crypto/key_check_value.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "library/caller_buffer.h"
#include "library/given_card_entry.h"
#include "library/library_deployment.h"
#include "library/result_codes.h"
#include "secure/wipe.h"

#include <algorithm>
#include <string>
#include <variant>

namespace veskary::library {
namespace {

// These assertions tie the sizes in the C header to the lengths the card code uses, so changing
// one side alone stops the build. Each + 1 is the terminator, and 2 * kMaxPlaintextLength counts
// two hex digits for each byte.
static_assert(VESKARY_CARD_TEXT_BUFFER_SIZE ==
                  std::max(cardtext::kMaxAuthenticatedHexLength, 2 * cardtext::kMaxPlaintextLength) + 1,
              "a buffer of VESKARY_CARD_TEXT_BUFFER_SIZE holds the longest card text of either format");
static_assert(VESKARY_CARD_NUMBER_BUFFER_SIZE == cardtext::kCardNumberLength + 1);
static_assert(VESKARY_CARD_MONTH_BUFFER_SIZE == cardtext::kMonthLength + 1);
static_assert(VESKARY_CARD_YEAR_BUFFER_SIZE == cardtext::kYearLength + 1);
static_assert(VESKARY_CARD_CSC_BUFFER_SIZE == cardtext::kCscLength + 1);
// The longest name goes with the shortest record; each of its ISO-8859-1
// characters takes at most two bytes in UTF-8.
static_assert(VESKARY_CARD_NAME_BUFFER_SIZE ==
              2 * (cardtext::kMaxPlaintextLength - cardtext::kShortVisaRecordLength) + 1);
// The same name buffer serves the authenticated format: the room its plaintext leaves beside a
// full record must not exceed the name length used above.
static_assert(cardtext::kMaxAuthenticatedPlaintextLength - cardtext::kFullRecordLength <=
              cardtext::kMaxPlaintextLength - cardtext::kShortVisaRecordLength);
static_assert(VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE == crypto::kKeyCheckValueLength + 1);

// The arguments after checking. The fields are views into the caller's memory, so this must not
// outlive the call.
struct EntryArguments {
    char* cardTextOut;
    std::size_t cardTextSize;
    GivenFields fields;
};

// The result code of an entry that gave no card text.
int ResultOfFault(const cardentry::SealedEntry& sealed) {
    if (const auto* fault = std::get_if<cardentry::CardEntryFault>(&sealed)) {
        return ResultFor(fault->kind);
    }
    // std::get throws if sealed holds a card text, so this function may be called only after the
    // text has been ruled out.
    const auto& fault = std::get<cardentry::SealingFault>(sealed);
    return fault.kind == cardentry::SealingFault::Kind::NoDeployment ? VESKARY_CRYPTO_NO_KEY : fault.cipherResult;
}

int EncryptEntry(const EntryArguments& arguments, cardentry::CalendarDate today) {
    char* out = arguments.cardTextOut;
    // Emptied before anything can fail, so each error return below leaves an empty string.
    // EncryptEntryOn has already made sure that the buffer exists and has room.
    out[0] = '\0';
    const auto load = LibraryDeployment();
    const auto sealed =
        cardentry::SealCardEntry(GivenCardEntry(arguments.fields), load.deployment, today);
    const auto* text = std::get_if<std::string>(&sealed);
    if (text == nullptr) {
        return ResultOfFault(sealed);
    }
    // Equality fails too, since the terminator needs a byte: 10 characters need a size of 11.
    // Without this test WriteText would cut the card text and the call would still report success.
    if (text->size() >= arguments.cardTextSize) {
        return VESKARY_CRYPTO_FAILED;
    }
    WriteText(out, arguments.cardTextSize, *text);
    return VESKARY_CRYPTO_OK;
}

// Applied only to a date the caller passes, not to the system clock's. Year 9999 with month 12
// passes; year 0 or month 13 does not.
bool IsValidDate(const cardentry::CalendarDate& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12;
}

// The shared body of both encrypting exports. A null today means the system clock's date.
int EncryptEntryOn(char* cardTextOut, std::size_t cardTextSize, int cardType, const char* number,
                   std::size_t numberLength, const char* month, std::size_t monthLength, const char* year,
                   std::size_t yearLength, const char* csc, std::size_t cscLength, const char* name,
                   std::size_t nameLength, const cardentry::CalendarDate* today) {
    const auto type = CardTypeOfArgument(cardType);
    // All of this must come before the first write to cardTextOut and before type is dereferenced.
    // A null field with length 0 passes as an empty text and is left for the card checks to judge.
    if (cardTextOut == nullptr || cardTextSize < VESKARY_CARD_TEXT_BUFFER_SIZE || !type ||
        !IsGivenText(number, numberLength) ||
        !IsGivenText(month, monthLength) || !IsGivenText(year, yearLength) || !IsGivenText(csc, cscLength) ||
        !IsGivenText(name, nameLength) || (today != nullptr && !IsValidDate(*today))) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    const EntryArguments arguments{cardTextOut,
                                   cardTextSize,
                                   {*type, GivenText(number, numberLength), GivenText(month, monthLength),
                                    GivenText(year, yearLength), GivenText(csc, cscLength),
                                    GivenText(name, nameLength)}};
    // The clock is read and the entry sealed inside the callable, because the exports are noexcept
    // and an exception leaving them would end the process.
    return crypto::ResultOf([&] { return EncryptEntry(arguments, today ? *today : cardentry::LocalToday()); });
}

// DecodeCardText fills this by position, all pointers first and then all sizes. Reordering members
// of the same type would still compile but pair a buffer with the wrong size.
struct DecodeOutputs {
    int* cardType;
    char *number, *month, *year, *csc, *name;
    std::size_t numberSize, monthSize, yearSize, cscSize, nameSize;

    // Must be true before Clear or Decode is called, as both write through the pointers without
    // testing them.
    bool AreValid() const {
        return cardType != nullptr && number != nullptr && numberSize >= VESKARY_CARD_NUMBER_BUFFER_SIZE &&
               month != nullptr && monthSize >= VESKARY_CARD_MONTH_BUFFER_SIZE && year != nullptr &&
               yearSize >= VESKARY_CARD_YEAR_BUFFER_SIZE && csc != nullptr && cscSize >= VESKARY_CARD_CSC_BUFFER_SIZE &&
               name != nullptr && nameSize >= VESKARY_CARD_NAME_BUFFER_SIZE;
    }

    // Removes whatever an earlier call left in the caller's buffers, so that a failed decode
    // cannot be taken for the previous card.
    void Clear() const {
        *cardType = -1;
        number[0] = month[0] = year[0] = csc[0] = name[0] = '\0';
    }
};

// No part of the card is written until decoding has succeeded and the name is known to fit, so the
// caller gets either the whole card or the cleared outputs.
int Decode(const DecodeOutputs& out, std::string_view cardText) {
    out.Clear();
    const auto load = LibraryDeployment();
    if (!load.deployment) {
        return VESKARY_CRYPTO_NO_KEY;
    }
    const cardtext::CardTextDecoder decoder(*load.deployment);
    const auto result = decoder.Decode(cardText);
    if (!result.card) {
        return ResultFor(result.fault);
    }
    const auto& card = *result.card;
    std::string name = cardentry::Latin1ToUtf8(card.name);
    // Latin1ToUtf8 reserves the whole length at once: this is its only copy.
    const secure::WipeOnExit wipeName(*name.data(), name.size());
    // The size counts UTF-8 bytes, not characters: "É" is one character but two bytes. The name is
    // the only field converted here, so its length can differ from the decoded record's.
    if (name.size() >= out.nameSize) {
        return VESKARY_CRYPTO_FAILED;
    }
    *out.cardType = CardTypeArgument(card.cardType);
    WriteText(out.number, out.numberSize, card.number);
    WriteText(out.month, out.monthSize, card.month);
    WriteText(out.year, out.yearSize, card.year);
    WriteText(out.csc, out.cscSize, card.csc);
    WriteText(out.name, out.nameSize, name);
    return VESKARY_CRYPTO_OK;
}

int WriteKeyCheckValue(char* out, std::size_t size) {
    out[0] = '\0';
    const auto load = LibraryDeployment();
    if (!load.deployment) {
        return VESKARY_CRYPTO_NO_KEY;
    }
    const auto value = load.deployment->format->KeyCheckValue();
    // A value of any other length is reported as a failure; WriteText would shorten one that is
    // too long without saying so.
    if (value.size() != crypto::kKeyCheckValueLength) {
        return VESKARY_CRYPTO_FAILED;
    }
    WriteText(out, size, value);
    return VESKARY_CRYPTO_OK;
}

}  // namespace
}  // namespace veskary::library

using veskary::library::EncryptEntryOn;

// Passing no date makes the expiry check use the current month.
extern "C" int EncryptCardEntry(char* cardTextOut, size_t cardTextSize, int cardType, const char* number,
                                size_t numberLength, const char* month, size_t monthLength, const char* year,
                                size_t yearLength, const char* csc, size_t cscLength, const char* name,
                                size_t nameLength) noexcept {
    return EncryptEntryOn(cardTextOut, cardTextSize, cardType, number, numberLength, month, monthLength, year,
                          yearLength, csc, cscLength, name, nameLength, nullptr);
}

extern "C" int EncryptCardEntryOn(char* cardTextOut, size_t cardTextSize, int cardType, const char* number,
                                  size_t numberLength, const char* month, size_t monthLength, const char* year,
                                  size_t yearLength, const char* csc, size_t cscLength, const char* name,
                                  size_t nameLength, int todayYear, int todayMonth) noexcept {
    // A local is enough, as its address is used only during the call. EncryptEntryOn checks the
    // range, so month 13 gives VESKARY_CRYPTO_INVALID_ARGUMENT.
    const veskary::cardentry::CalendarDate today{todayYear, todayMonth};
    return EncryptEntryOn(cardTextOut, cardTextSize, cardType, number, numberLength, month, monthLength, year,
                          yearLength, csc, cscLength, name, nameLength, &today);
}

extern "C" int DecodeCardText(int* cardTypeOut, char* numberOut, size_t numberSize, char* monthOut,
                              size_t monthSize, char* yearOut, size_t yearSize, char* cscOut, size_t cscSize,
                              char* nameOut, size_t nameSize, const char* cardText, size_t cardTextLength) noexcept {
    using namespace veskary::library;
    const DecodeOutputs out{cardTypeOut, numberOut,  monthOut, yearOut,  cscOut,  nameOut,
                            numberSize,  monthSize,  yearSize, cscSize,  nameSize};
    // The text is checked here only for a null pointer with a length; what it contains is judged
    // by the decoder.
    if (!out.AreValid() || !IsGivenText(cardText, cardTextLength)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    return veskary::crypto::ResultOf([&] { return Decode(out, GivenText(cardText, cardTextLength)); });
}

// The result is null for a code that has no text, so callers must test it before use.
extern "C" const char* CardTextMessage(int result) noexcept { return veskary::library::MessageOf(result); }

extern "C" int ConfiguredKeyCheckValue(char* kcvOut, size_t kcvSize) noexcept {
    // A larger buffer is accepted, a smaller one refused before anything is written.
    if (kcvOut == nullptr || kcvSize < VESKARY_KEY_CHECK_VALUE_BUFFER_SIZE) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    return veskary::crypto::ResultOf([&] { return veskary::library::WriteKeyCheckValue(kcvOut, kcvSize); });
}
