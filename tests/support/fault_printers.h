#pragma once

// A typed fault that a test did not expect is shown in its user's words.

#include "crypto/file_fault_text.h"
#include "crypto/key_files_fault_text.h"
#include "crypto/settings_fault_text.h"

#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace veskary::crypto {

inline void PrintTo(const FileFault& fault, std::ostream* out) { *out << FileFaultText(fault); }
inline void PrintTo(const SettingsFault& fault, std::ostream* out) { *out << SettingsFaultText(fault); }
inline void PrintTo(const KeyFilesFault& fault, std::ostream* out) { *out << KeyFilesFaultText(fault); }

}  // namespace veskary::crypto

namespace veskary::test {

// The words of a fault, if there is one, for a failed assertion's message.
template <typename Fault>
std::string WordsOf(const std::optional<Fault>& fault) {
    if (!fault) {
        return "no fault";
    }
    std::ostringstream words;
    PrintTo(*fault, &words);
    return words.str();
}

}  // namespace veskary::test
