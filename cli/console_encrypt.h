#pragma once

#include "cardentry/calendar_date.h"
#include "cli/line_reader.h"

#include <ostream>

namespace veskary::cli {

// What encrypt does: reads one entry from input (asking for each field when
// inputFd is a terminal, with the prompts on err), tells its expiry by
// today, and writes its card text under the environment's deployment
// settings as one line to out, or the one message that says why not as one
// line under the encrypt command's message prefix to err. Returns the exit status.
int EncryptEntry(LineReader& input, int inputFd, std::ostream& out, std::ostream& err, cardentry::CalendarDate today);

}  // namespace veskary::cli
