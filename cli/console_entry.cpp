#include "cli/console_entry.h"

#include "cardentry/card_form.h"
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

std::optional<cardtext::CardType> CardTypeNamed(std::string_view text) {
    const auto lower = AsciiLowerCase(text);
    if (lower == "mastercard" || lower == "0") {
        return cardtext::CardType::MasterCard;
    }
    if (lower == "visa" || lower == "1") {
        return cardtext::CardType::Visa;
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

// Why text is not in the console's form for the field, or nothing when it is.
std::optional<std::string> FormProblem(EntryField field, std::string_view text, int currentYear) {
    switch (field) {
    case EntryField::Type:
        if (!CardTypeNamed(text)) {
            return "type must be mastercard, visa, 0 or 1";
        }
        break;
    case EntryField::Number:
        if (!cardentry::WholeCardNumber(text) && Utf8Length(text) > kNumberBoxes * kNumberBoxLength) {
            return "number has more than 16 characters";
        }
        break;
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

std::optional<std::string> StoreField(cardentry::CardEntry& entry, EntryField field, std::string_view text,
                                      int currentYear) {
    if (auto problem = FormProblem(field, text, currentYear)) {
        return problem;
    }
    switch (field) {
    case EntryField::Type:
        entry.type = *CardTypeNamed(text);
        break;
    case EntryField::Number: {
        auto pasted = cardentry::WholeCardNumber(text);
        entry.number = pasted ? std::move(*pasted) : secure::SecureString(text);
        break;
    }
    case EntryField::Month:
        entry.month = secure::SecureString(text);
        break;
    case EntryField::Year:
        entry.year = secure::SecureString(text);
        break;
    case EntryField::Csc:
        entry.csc = secure::SecureString(text);
        break;
    case EntryField::Name:
        entry.name = cardentry::UpperCaseLatin1Letters(text);
        break;
    }
    return std::nullopt;
}

}  // namespace veskary::cli
