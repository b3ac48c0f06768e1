#pragma once

#include <string>

namespace veskary::cli {

// Gives each of standard input, output and error that was closed when the
// program started a stand-in, so no file opened later takes its number and
// receives what was meant for the stream. A stand-in for an output refuses
// every write, so the loss is reported and not hidden.
void KeepStandardStreamsTaken();

// Sends standard output through a buffer that is wiped as it is written, so
// no card data waits in memory after it went out. Call before any output.
void WipeStandardOutputAsItGoes();

// Sends what waits for standard output on its way. Returns why it could
// not, for the caller to report, or an empty text.
std::string FlushStandardOutput();

// Flushes and closes standard output. When anything written to it was lost,
// says so on standard error under prefix and returns false.
bool FinishStandardOutput(const std::string& prefix);

}  // namespace veskary::cli
