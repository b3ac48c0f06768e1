#pragma once

#include "cardentry/calendar_date.h"
#include "cardentry/card_entry.h"
#include "cardentry/entry_fault.h"
#include "cardtext/card_number.h"
#include "crypto/veskary_crypto.h"

#include <optional>
#include <string>
#include <vector>

namespace veskary::test {

// One card entry and what every front end must say of it: the pure check
// and seal, the console tool, the window and the C library each run the
// whole table. Every entry is one each front end can take as it is (the
// month and year as their lists offer them, by kEntryCasesToday, a number
// of at most 16 characters, a CSC of at most 3), so a front end that adds
// or loses a check shows up as a row that disagrees.
struct EntryCase {
    const char* what;
    cardtext::CardType type;
    std::string number, month, year, csc, name;
    // Nothing when the entry gives a card text.
    std::optional<cardentry::EntryFault> fault;
    cardentry::EntryField field = cardentry::EntryField::Number;
    // What the user is told, and what the library returns.
    std::string message;
    int result = VESKARY_CRYPTO_OK;
};

inline constexpr cardentry::CalendarDate kEntryCasesToday{2026, 6};

inline const std::vector<EntryCase>& EntryCases() {
    using cardentry::EntryFault;
    using cardentry::EntryField;
    constexpr auto kMasterCard = cardtext::CardType::MasterCard;
    constexpr auto kVisa = cardtext::CardType::Visa;
    static const std::vector<EntryCase> cases{
        {"MasterCard", kMasterCard, "5555555555554444", "12", "2028", "123", "PAT SMITH", std::nullopt,
         EntryField::Number, "", VESKARY_CRYPTO_OK},
        // This month is not yet past.
        {"13-digit Visa", kVisa, "4222222222222", "06", "2026", "123", "LEE", std::nullopt, EntryField::Number, "",
         VESKARY_CRYPTO_OK},
        {"Latin-1 name", kVisa, "4111111111111111", "01", "2035", "000", "JOS\xC3\x89", std::nullopt,
         EntryField::Number, "", VESKARY_CRYPTO_OK},
        {"letter in the number", kMasterCard, "55555555A5554444", "12", "2028", "123", "PAT", EntryFault::NotNumeric,
         EntryField::Number, "Card number is not numeric. Only digits allowed", VESKARY_CARD_NOT_NUMERIC},
        {"short MasterCard", kMasterCard, "555555555555444", "12", "2028", "123", "PAT",
         EntryFault::MasterCardTooShort, EntryField::Number, "Card number too short",
         VESKARY_CARD_MASTERCARD_TOO_SHORT},
        {"Visa number as MasterCard", kMasterCard, "4111111111111111", "12", "2028", "123", "PAT",
         EntryFault::NotMasterCard, EntryField::Number, "Not a valid MasterCard number", VESKARY_CARD_NOT_MASTERCARD},
        {"15-digit Visa", kVisa, "411111111111111", "12", "2028", "123", "PAT", EntryFault::VisaLength,
         EntryField::Number, "Invalid card number length", VESKARY_CARD_VISA_LENGTH},
        {"MasterCard number as Visa", kVisa, "5555555555554444", "12", "2028", "123", "PAT", EntryFault::NotVisa,
         EntryField::Number, "Not a valid Visa card number", VESKARY_CARD_NOT_VISA},
        {"wrong check digit", kMasterCard, "5555555555554445", "12", "2028", "123", "PAT", EntryFault::CheckDigit,
         EntryField::Number, "Invalid card number", VESKARY_CARD_CHECK_DIGIT},
        // The number is checked first, whatever else is wrong.
        {"wrong number and everything else", kVisa, "4111111111111112", "01", "2026", "1", "", EntryFault::CheckDigit,
         EntryField::Number, "Invalid card number", VESKARY_CARD_CHECK_DIGIT},
        {"expired last month", kMasterCard, "5555555555554444", "05", "2026", "123", "PAT", EntryFault::Expired,
         EntryField::Month, "Card is expired", VESKARY_CARD_EXPIRED},
        {"two-digit CSC", kMasterCard, "5555555555554444", "12", "2028", "12", "PAT", EntryFault::CscIncomplete,
         EntryField::Csc, "CSC code missing or incomplete", VESKARY_CARD_CSC_INCOMPLETE},
        {"letter in the CSC", kMasterCard, "5555555555554444", "12", "2028", "1A3", "PAT", EntryFault::CscIncomplete,
         EntryField::Csc, "CSC code missing or incomplete", VESKARY_CARD_CSC_INCOMPLETE},
        {"no name", kMasterCard, "5555555555554444", "12", "2028", "123", "", EntryFault::NameMissing,
         EntryField::Name, "Name must be filled in", VESKARY_CARD_NAME_MISSING},
        {"name outside Latin-1", kMasterCard, "5555555555554444", "12", "2028", "123", "\xC5\x81UKASZ",
         EntryFault::NameUnsupported, EntryField::Name, "Name contains unsupported characters: U+0141",
         VESKARY_CARD_NAME_UNSUPPORTED},
        {"name too long", kMasterCard, "5555555555554444", "12", "2028", "123", std::string(2013, 'N'),
         EntryFault::NameTooLong, EntryField::Name, "Name on card is too long", VESKARY_CARD_NAME_TOO_LONG},
    };
    return cases;
}

// The case's fields as a front end hands them to the checks.
inline cardentry::CardEntry CardEntryOf(const EntryCase& c) {
    cardentry::CardEntry entry;
    entry.type = c.type;
    entry.number = secure::SecureString(c.number);
    entry.month = secure::SecureString(c.month);
    entry.year = secure::SecureString(c.year);
    entry.csc = secure::SecureString(c.csc);
    entry.name = secure::SecureString(c.name);
    return entry;
}

}  // namespace veskary::test
