#pragma once

#include "cli/console_entry.h"
#include "cli/line_reader.h"

namespace veskary::cli {

// Reads one entry as name=value lines (type, number, month, year, csc,
// name); blank lines and lines starting with '#' are skipped. type, month and
// year must be given: a console has no default choice the user could see. A
// missing number, CSC or name reads as empty.
EntryRead ReadEntryLines(LineReader& input, int currentYear);

}  // namespace veskary::cli
