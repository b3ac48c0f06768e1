#pragma once

#include "crypto/key_files_fault.h"

#include <string>

namespace veskary::crypto {

// The sentence a user reads for the fault; it names the file at fault.
std::string KeyFilesFaultText(const KeyFilesFault& fault);

}  // namespace veskary::crypto
