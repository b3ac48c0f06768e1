#pragma once

#include "crypto/default_key.h"
#include "crypto/key_files.h"

namespace veskary::crypto {

// The default key of this process, behind the exported C functions: its
// settings come from the places the environment names.
DefaultKey& ProcessDefaultKey();

// The key files of this process's exported interface.
KeyFilesOnce& ProcessKeyFiles();

}  // namespace veskary::crypto
