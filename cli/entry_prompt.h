#pragma once

#include "cli/console_entry.h"
#include "cli/line_reader.h"

#include <ostream>

namespace veskary::cli {

// Asks for each field in the window's order on prompts, reading the answers
// from input; the CSC is read with the terminal's echo off. A text the window
// could not hold, or a CSC that is not three characters, is explained and
// asked for again.
EntryRead PromptForEntry(LineReader& input, std::ostream& prompts, int terminalFd, int currentYear);

}  // namespace veskary::cli
