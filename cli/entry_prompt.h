#pragma once

#include "cli/console_entry.h"
#include "cli/line_reader.h"

#include <ostream>

namespace veskary::cli {

// Asks for each field in the window's order on prompts, reading the answers
// from input; the CSC is read with the terminal's echo off. An answer not in
// the console's form for its field (see StoreField), or a CSC that is not
// three digits, is explained and asked for again.
EntryRead PromptForEntry(LineReader& input, std::ostream& prompts, int terminalFd, int currentYear);

}  // namespace veskary::cli
