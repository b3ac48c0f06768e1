#pragma once

#include "cli/write_fault.h"

#include <string>

namespace veskary::cli {

// The sentence the console tool prints for the fault: the file and, for
// a refusal, what to do about it.
std::string WriteFaultText(const WriteFault& fault);

// The fault, then what the failed write left: "...; the old a is put back;
// b is not written".
std::string WriteFailureText(const WriteFailure& failure);

}  // namespace veskary::cli
