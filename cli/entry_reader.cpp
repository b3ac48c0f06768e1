#include "cli/entry_reader.h"

#include "cli/trim.h"

#include <openssl/crypto.h>

#include <set>
#include <string>

namespace veskary::cli {
namespace {

EntryRead Fail(std::string error) { return {std::nullopt, std::move(error)}; }

EntryRead LineError(int lineNumber, const std::string& what) {
    return Fail("line " + std::to_string(lineNumber) + ": " + what);
}

// Wipes the line buffer, which has held card data, whichever way the read ends.
class WipedLine {
public:
    ~WipedLine() { OPENSSL_cleanse(text.data(), text.size()); }
    std::string text;
};

}  // namespace

EntryRead ReadEntryLines(std::istream& input) {
    ConsoleEntry entry;
    std::set<EntryField> given;
    WipedLine line;
    int lineNumber = 0;
    while (std::getline(input, line.text)) {
        ++lineNumber;
        const auto text = Trim(line.text);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            return LineError(lineNumber, "expected name=value");
        }
        const auto name = Trim(text.substr(0, equals));
        const auto value = Trim(text.substr(equals + 1));
        const auto field = FieldNamed(name);
        if (!field) {
            return LineError(lineNumber, "unknown field '" + std::string(name) +
                                             "' (expected type, number, month, year, csc or name)");
        }
        if (!given.insert(*field).second) {
            return LineError(lineNumber, "'" + std::string(name) + "' is given twice");
        }
        if (const auto problem = FieldProblem(*field, value)) {
            return LineError(lineNumber, *problem);
        }
        SetField(entry, *field, value);
    }
    if (input.bad()) {
        return Fail("cannot read standard input");
    }
    for (const EntryField required : {EntryField::Type, EntryField::Month, EntryField::Year}) {
        if (given.count(required) == 0) {
            return Fail("'" + std::string(FieldName(required)) + "' is missing");
        }
    }
    return {entry, {}};
}

}  // namespace veskary::cli
