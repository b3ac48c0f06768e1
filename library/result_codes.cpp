/*
 * Maps entry and decode faults to the C API's result codes, and those codes back to message texts.
 * Both directions search the same two tables, so one row serves a fault's code and its message. A
 * fault without a row or a case of its own comes out as VESKARY_CRYPTO_FAILED.
 */
#include "library/result_codes.h"

#include "cardentry/card_messages.h"
#include "crypto/veskary_crypto.h"

#include <array>
#include <utility>

namespace veskary::library {
namespace {

using cardentry::EntryFault;
using cardtext::DecodeFault;

// The count must match the rows: too many stop the build, but too few leave zero-filled pairs that
// the searches would also compare.
constexpr std::array<std::pair<EntryFault, int>, 12> kEntryResults{{
    {EntryFault::NotNumeric, VESKARY_CARD_NOT_NUMERIC},
    {EntryFault::MasterCardTooShort, VESKARY_CARD_MASTERCARD_TOO_SHORT},
    {EntryFault::NotMasterCard, VESKARY_CARD_NOT_MASTERCARD},
    {EntryFault::VisaLength, VESKARY_CARD_VISA_LENGTH},
    {EntryFault::NotVisa, VESKARY_CARD_NOT_VISA},
    {EntryFault::CheckDigit, VESKARY_CARD_CHECK_DIGIT},
    {EntryFault::Expired, VESKARY_CARD_EXPIRED},
    {EntryFault::ExpiryNotValid, VESKARY_CARD_EXPIRY_NOT_VALID},
    {EntryFault::CscIncomplete, VESKARY_CARD_CSC_INCOMPLETE},
    {EntryFault::NameMissing, VESKARY_CARD_NAME_MISSING},
    {EntryFault::NameUnsupported, VESKARY_CARD_NAME_UNSUPPORTED},
    {EntryFault::NameTooLong, VESKARY_CARD_NAME_TOO_LONG},
}};

// None and DecryptionFailed have no rows because ResultFor answers them before it searches.
constexpr std::array<std::pair<DecodeFault, int>, 7> kDecodeResults{{
    {DecodeFault::NotHexText, VESKARY_CARD_TEXT_NOT_HEX},
    {DecodeFault::NotWholeBlocks, VESKARY_CARD_TEXT_NOT_WHOLE_BLOCKS},
    {DecodeFault::TooLong, VESKARY_CARD_TEXT_TOO_LONG},
    {DecodeFault::NotACardRecord, VESKARY_CARD_TEXT_NO_CARD_RECORD},
    {DecodeFault::NotASingleCardText, VESKARY_CARD_TEXT_NOT_SINGLE},
    {DecodeFault::AmbiguousLength, VESKARY_CARD_TEXT_AMBIGUOUS_LENGTH},
    {DecodeFault::NotACardTextUnderTheseSettings, VESKARY_CARD_TEXT_NOT_UNDER_SETTINGS},
}};

}  // namespace

int ResultFor(EntryFault fault) {
    for (const auto& [candidate, result] : kEntryResults) {
        if (candidate == fault) {
            return result;
        }
    }
    return VESKARY_CRYPTO_FAILED;
}

int ResultFor(DecodeFault fault) {
    switch (fault) {
    case DecodeFault::None:
        return VESKARY_CRYPTO_OK;
    case DecodeFault::DecryptionFailed:
        return VESKARY_CRYPTO_FAILED;
    default:
        break;
    }
    // TooLong, for example, passes the switch by its default and matches the third row, giving
    // VESKARY_CARD_TEXT_TOO_LONG.
    for (const auto& [candidate, result] : kDecodeResults) {
        if (candidate == fault) {
            return result;
        }
    }
    return VESKARY_CRYPTO_FAILED;
}

const char* MessageOf(int result) {
    // Handled apart because this code belongs to no row in either table.
    if (result == VESKARY_CRYPTO_NO_KEY) {
        return cardentry::messages::kKeyNotConfigured;
    }
    // The tables are read backwards here: VESKARY_CARD_EXPIRED matches the row of
    // EntryFault::Expired, whose message is returned. Codes must therefore be unique across both
    // tables, or the first match would hide the other's text.
    for (const auto& [fault, candidate] : kEntryResults) {
        if (candidate == result) {
            return cardentry::EntryFaultMessage(fault);
        }
    }
    for (const auto& [fault, candidate] : kDecodeResults) {
        if (candidate == result) {
            return cardtext::DecodeFaultText(fault);
        }
    }
    return nullptr;
}

}  // namespace veskary::library
