#include "cli/entry_reader.h"

#include "secure/trim_space.h"

#include <cstring>
#include <set>
#include <string>

namespace veskary::cli {
namespace {

EntryRead Fail(std::string error, bool usageError = true) { return {std::nullopt, std::move(error), usageError}; }

EntryRead LineError(int lineNumber, const std::string& what) {
    return Fail("line " + std::to_string(lineNumber) + ": " + what);
}

}  // namespace

EntryRead ReadEntryLines(LineReader& input, int currentYear) {
    cardentry::CardEntry entry;
    std::set<EntryField> given;
    int lineNumber = 0;
    for (auto read = input.Next(); read != LineReader::Result::End; read = input.Next()) {
        ++lineNumber;
        if (read == LineReader::Result::Failed) {
            return Fail(std::string("cannot read standard input: ") + std::strerror(input.error()), false);
        }
        if (read == LineReader::Result::TooLong) {
            return Fail("line " + std::to_string(lineNumber) + " is longer than " + std::to_string(kMaxLineLength) +
                            " bytes",
                        false);
        }
        const auto text = secure::TrimSpace(input.line());
        if (text.empty() || text.front() == '#') {
            continue;
        }
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            return LineError(lineNumber, "expected name=value");
        }
        const auto name = secure::TrimSpace(text.substr(0, equals));
        const auto value = secure::TrimSpace(text.substr(equals + 1));
        const auto field = FieldNamed(name);
        if (!field) {
            return LineError(lineNumber, "unknown field '" + std::string(name) +
                                             "' (expected type, number, month, year, csc or name)");
        }
        if (!given.insert(*field).second) {
            return LineError(lineNumber, "'" + std::string(name) + "' is given twice");
        }
        if (const auto problem = StoreField(entry, *field, value, currentYear)) {
            return LineError(lineNumber, *problem);
        }
    }
    for (const EntryField required : {EntryField::Type, EntryField::Month, EntryField::Year}) {
        if (given.count(required) == 0) {
            return Fail("'" + std::string(FieldName(required)) + "' is missing");
        }
    }
    return {entry, {}};
}

}  // namespace veskary::cli
