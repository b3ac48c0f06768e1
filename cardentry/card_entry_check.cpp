/*
 * Checks a card entry field by field and stops at the first fault, so the result holds either an
 * accepted entry or one fault with its field. Refused lists are handled before the expiry is read,
 * and the record is composed only once all its fields have passed. The name comes last because its
 * length limit depends on the size of that record.
 */
#include "cardentry/card_entry_check.h"

#include "cardentry/card_name.h"
#include "cardtext/card_number.h"
#include "cardtext/card_record.h"

#include <charconv>
#include <utility>

namespace veskary::cardentry {
namespace {

// The whole text as a decimal integer, or defaultValue when it is not one,
// as the window platform's StrToIntDef reads a list's text.
int StrToIntDef(std::string_view text, int defaultValue) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not take a leading plus, so it is skipped here. A plus on its own still
    // gives defaultValue.
    if (first != last && *first == '+') {
        ++first;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Requiring end == last rejects trailing characters: "12a" gives defaultValue, as does a
    // number too large for int.
    return first != last && error == std::errc() && end == last ? value : defaultValue;
}

// The field that makes the expiry lie in the past, if it does: the year
// when it is before this one, else the month when it is before this month.
std::optional<EntryField> ExpiredBy(CalendarDate today, std::string_view monthText, std::string_view yearText) {
    // Unreadable text counts as 0, so an unreadable year is reported as expired. With today in
    // March 2026, 2026 with month 2 or an empty month fails on the month, while month 3 still
    // passes.
    const int month = StrToIntDef(monthText, 0);
    const int year = StrToIntDef(yearText, 0);
    if (year < today.year) {
        return EntryField::Year;
    }
    if (year == today.year && month < today.month) {
        return EntryField::Month;
    }
    return std::nullopt;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

CheckedEntry Reject(EntryFault kind, EntryField field) {
    return {std::nullopt, {kind, field, std::nullopt, std::nullopt}};
}

CheckedEntry RejectList(EntryField list, ListRefusal refusal) {
    CheckedEntry rejected = Reject(EntryFault::ExpiryNotGiven, list);
    rejected.fault.refusal = refusal;
    return rejected;
}

}  // namespace

bool IsValidCsc(std::string_view cscText) { return cscText.size() == 3 && cardtext::IsAsciiDigits(cscText); }

CheckedEntry CheckCardEntry(const CardEntry& entry, CalendarDate today) {
    if (const auto fault = cardtext::CheckCardNumber(entry.number, entry.type);
        fault != cardtext::CardNumberFault::None) {
        return Reject(EntryFaultOf(fault), EntryField::Number);
    }
    // A refused list shows an item the user did not give, so it must be rejected before ExpiredBy
    // judges its text.
    if (entry.monthRefusal) {
        return RejectList(EntryField::Month, *entry.monthRefusal);
    }
    if (entry.yearRefusal) {
        return RejectList(EntryField::Year, *entry.yearRefusal);
    }
    if (const auto expiredBy = ExpiredBy(today, entry.month, entry.year)) {
        return Reject(EntryFault::Expired, *expiredBy);
    }
    // Still needed after ExpiredBy, which ignores the month when the year is a later one.
    if (!cardtext::IsRecordMonth(entry.month)) {
        return Reject(EntryFault::ExpiryNotValid, EntryField::Month);
    }
    if (!cardtext::IsRecordYear(entry.year)) {
        return Reject(EntryFault::ExpiryNotValid, EntryField::Year);
    }
    if (!IsValidCsc(entry.csc)) {
        return Reject(EntryFault::CscIncomplete, EntryField::Csc);
    }
    if (IsBlank(entry.name)) {
        return Reject(EntryFault::NameMissing, EntryField::Name);
    }
    auto name = CardNameOf(entry.name);
    if (!name.latin1) {
        CheckedEntry rejected = Reject(EntryFault::NameUnsupported, EntryField::Name);
        rejected.fault.character = name.unsupported;
        return rejected;
    }
    secure::SecureString record =
        cardtext::ComposeCardRecord(entry.type, entry.year, entry.csc, entry.month, entry.number);
    // Both sizes are in single-byte form, so an é counts once here though it takes two bytes in
    // UTF-8. A sum equal to the limit is accepted.
    if (record.size() + name.latin1->size() > cardtext::kMaxPlaintextLength) {
        return Reject(EntryFault::NameTooLong, EntryField::Name);
    }
    return {AcceptedEntry{std::move(record), std::move(*name.latin1)}, {}};
}

}  // namespace veskary::cardentry
