#pragma once

#include "crypto/settings_fault.h"

#include <string>

namespace veskary::crypto {

// The sentence a user reads for the fault: it names the file and, where
// there is one, the line.
std::string SettingsFaultText(const SettingsFault& fault);

}  // namespace veskary::crypto
