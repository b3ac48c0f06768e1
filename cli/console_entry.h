#pragma once

#include "secure/secure_string.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskary::cli {

// One card entry as typed on the console: the texts the window's boxes would
// hold. The card data is wiped when the entry goes.
struct ConsoleEntry {
    int cardType = 0;
    secure::SecureString number;
    std::string month;
    std::string year;
    secure::SecureString csc;
    secure::SecureString name;
};

enum class EntryField { Type, Number, Month, Year, Csc, Name };

// In the window's tab order.
inline constexpr EntryField kEntryFields[] = {EntryField::Type, EntryField::Number, EntryField::Month,
                                              EntryField::Year, EntryField::Csc,    EntryField::Name};

// The field's name in name=value input.
std::string_view FieldName(EntryField field);
std::optional<EntryField> FieldNamed(std::string_view name);

// Why the window could never hold this text in the field (its lists offer
// only valid choices, a number box only four characters, though a whole
// number can be pasted), or nothing when it could. Everything else is left
// to the Go action's own checks.
std::optional<std::string> FieldProblem(EntryField field, std::string_view text, int currentYear);

// Stores a text that FieldProblem accepted: a pasted number as the boxes
// hold it, the name in upper case as the window's name box keeps it.
void SetField(ConsoleEntry& entry, EntryField field, std::string_view text);

// Either the entry, or the one reason it could not be read, and whether
// that was a mistake in the input's form (rather than input that could not
// be read or was too large).
struct EntryRead {
    std::optional<ConsoleEntry> entry;
    std::string error;
    bool usageError = true;
};

}  // namespace veskary::cli
