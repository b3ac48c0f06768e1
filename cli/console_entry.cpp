/*
 * Translates name=value texts into the fields of a ConsoleEntry. A caller is meant to look the
 * field up with FieldNamed, run FieldProblem on the text and pass it to SetField only when no
 * problem came back. Both go through CardTypeNamed and PastedNumber, so what was checked is read
 * the same way when stored. Nothing is kept between calls.
 */
#include "cli/console_entry.h"

#include "cardentry/card_entry_platform.h"
#include "cardentry/card_number_paste.h"
#include "cardentry/latin1_text.h"
#include "cardtext/card_number.h"
#include "cardtext/card_record.h"
#include "cli/utf8_text.h"

#include <array>
#include <utility>

namespace veskary::cli {
namespace {

using cardentry::kNumberBoxes;
using cardentry::kNumberBoxLength;
using cardentry::kYearsListed;

// FieldName and FieldNamed both search this table. The size must match the rows: a row too few
// would leave a pair of Type and an empty name, which FieldNamed would find for empty text.
constexpr std::array<std::pair<EntryField, std::string_view>, 6> kNames = {{
    {EntryField::Type, "type"},
    {EntryField::Number, "number"},
    {EntryField::Month, "month"},
    {EntryField::Year, "year"},
    {EntryField::Csc, "csc"},
    {EntryField::Name, "name"},
}};

// Changes ASCII letters only and needs no locale; the bytes of longer UTF-8 characters pass
// unchanged.
std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::optional<int> CardTypeNamed(std::string_view text) {
    const auto lower = AsciiLowerCase(text);
    if (lower == "mastercard" || lower == "0") {
        return cardtext::kMasterCard;
    }
    if (lower == "visa" || lower == "1") {
        return cardtext::kVisa;
    }
    return std::nullopt;
}

bool IsYearItem(std::string_view text, int currentYear) {
    // The shape is checked first because stoi throws on text without a number.
    if (!cardtext::IsRecordYear(text)) {
        return false;
    }
    const int year = std::stoi(std::string(text));
    // The last year accepted is currentYear + kYearsListed - 1, the same one FieldProblem names in
    // its message.
    return year >= currentYear && year < currentYear + kYearsListed;
}

// A number as printed on a card, in groups, reads as the window's paste
// reads it into the boxes: their texts joined, or nothing when the text is
// not a whole number.
std::optional<secure::SecureString> PastedNumber(std::string_view text) {
    const auto boxes = cardentry::SplitWholeCardNumber(text);
    if (!boxes) {
        return std::nullopt;
    }
    secure::SecureString digits;
    digits.reserve(kNumberBoxes * kNumberBoxLength);
    for (const auto& box : *boxes) {
        digits += box;
    }
    return digits;
}

}  // namespace

std::string_view FieldName(EntryField field) {
    for (const auto& [candidate, name] : kNames) {
        if (candidate == field) {
            return name;
        }
    }
    return {};
}

std::optional<EntryField> FieldNamed(std::string_view name) {
    for (const auto& [field, candidate] : kNames) {
        if (candidate == name) {
            return field;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FieldProblem(EntryField field, std::string_view text, int currentYear) {
    switch (field) {
    case EntryField::Type:
        if (!CardTypeNamed(text)) {
            return "type must be mastercard, visa, 0 or 1";
        }
        break;
    case EntryField::Number:
    {
        // A whole number passes whatever its length: 16 digits in four spaced groups are 19
        // characters. Any other text is counted in characters, not bytes, and a short one is let
        // through.
        if (!PastedNumber(text) && Utf8Length(text) > kNumberBoxes * kNumberBoxLength) {
            return "number has more than 16 characters";
        }
        break;
    }
    case EntryField::Month:
        if (!cardtext::IsRecordMonth(text)) {
            return "month must be two digits, 01 to 12";
        }
        break;
    case EntryField::Year:
        if (!IsYearItem(text, currentYear)) {
            return "year must be " + std::to_string(currentYear) + " to " +
                   std::to_string(currentYear + kYearsListed - 1);
        }
        break;
    case EntryField::Csc:
    case EntryField::Name:
        break;
    }
    return std::nullopt;
}

void SetField(ConsoleEntry& entry, EntryField field, std::string_view text) {
    switch (field) {
    case EntryField::Type:
        // The fallback serves only text that FieldProblem would have refused.
        entry.cardType = CardTypeNamed(text).value_or(cardtext::kMasterCard);
        break;
    case EntryField::Number: {
        auto pasted = PastedNumber(text);
        // Text that is no whole number is kept as typed, for ConsoleCardEntryPlatform to cut into
        // boxes.
        entry.number = pasted ? std::move(*pasted) : secure::SecureString(text);
        break;
    }
    case EntryField::Month:
        entry.month = text;
        break;
    case EntryField::Year:
        entry.year = text;
        break;
    case EntryField::Csc:
        entry.csc = secure::SecureString(text);
        break;
    case EntryField::Name:
        entry.name = cardentry::UpperCaseLatin1Letters(text);
        break;
    }
}

}  // namespace veskary::cli
