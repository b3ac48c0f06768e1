#pragma once

#include "crypto/file_fault.h"

#include <optional>
#include <string>

namespace veskary::crypto {

// Why the key files give no key, so the configured one stays.
enum class KeyFilesFaultKind {
    File,                   // a key file could not be read: file
    Empty,                  // the key material file holds nothing
    NoDeploymentKey,        // line 1 has no key to be unwrapped under
    WrapLineDoesNotUnwrap,  // line 1 is no IV and key under the deployment key
    KeyLineDoesNotDecrypt,  // line
    ReplacedWhileRead,      // the pair kept changing while it was read
};

struct KeyFilesFault {
    KeyFilesFaultKind kind = KeyFilesFaultKind::File;
    std::string materialPath{};
    std::string indexPath{};
    int line = 0;  // of the key material file, from 1
    std::optional<FileFault> file{};

    bool operator==(const KeyFilesFault&) const = default;
};

}  // namespace veskary::crypto
