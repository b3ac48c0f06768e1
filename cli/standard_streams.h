#pragma once

#include <optional>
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

// Standard output lost what was written to it; error is what the system
// said, 0 when it said nothing.
struct OutputLoss {
    int error = 0;
};

std::string OutputLossText(const OutputLoss& loss);

// Sends what waits for standard output on its way and closes it, which is
// where some outputs first report a write that failed. Returns why it could
// not, for the caller to report, or nothing. A stand-in that refuses
// every write then keeps its number, so any later output is reported as
// lost and no file opened later receives it. Called again, it closes
// nothing more.
std::optional<OutputLoss> CloseStandardOutput();

// Closes standard output unless that was done. When anything written to it
// since was lost, says so on standard error under prefix and returns false.
bool FinishStandardOutput(const std::string& prefix);

}  // namespace veskary::cli
