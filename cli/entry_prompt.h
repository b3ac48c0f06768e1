#pragma once

#include "cli/console_entry.h"

#include <istream>
#include <ostream>

namespace veskary::cli {

// Asks for each field in the window's order on prompts, reading the answers
// from input; the CSC is read with the terminal's echo off. A text the window
// could not hold is explained and asked for again.
EntryRead PromptForEntry(std::istream& input, std::ostream& prompts, int terminalFd);

}  // namespace veskary::cli
