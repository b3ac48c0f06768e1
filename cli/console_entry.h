#pragma once

#include "cardentry/card_entry.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskary::cli {

// The fields of an entry as the console takes them, type first.
enum class EntryField { Type, Number, Month, Year, Csc, Name };

// In the order they are asked for.
inline constexpr EntryField kEntryFields[] = {EntryField::Type, EntryField::Number, EntryField::Month,
                                              EntryField::Year, EntryField::Csc,    EntryField::Name};

// The field's name in name=value input.
std::string_view FieldName(EntryField field);
std::optional<EntryField> FieldNamed(std::string_view name);

// Stores text into the entry's field when it is in the console's form for
// that field, and returns why not otherwise: the type by name or digit, the
// month as 01 to 12, the year as this year or one of the nine after it, and
// a number of at most 16 characters (or a whole number grouped as printed,
// which is stored as its digits). The name is stored in upper case. Whether
// the texts make a valid card is left to the checks.
std::optional<std::string> StoreField(cardentry::CardEntry& entry, EntryField field, std::string_view text,
                                      int currentYear);

// Either the entry, or the one reason it could not be read, and whether
// that was a mistake in the input's form (rather than input that could not
// be read or was too large).
struct EntryRead {
    std::optional<cardentry::CardEntry> entry;
    std::string error;
    bool usageError = true;
};

}  // namespace veskary::cli
