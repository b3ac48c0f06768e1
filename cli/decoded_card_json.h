#pragma once

#include "cardtext/decode_result.h"
#include "secure/secure_string.h"

#include <cstddef>
#include <string>

namespace veskary::cli {

// The JSON object, on one line, that reports the card text on line lineNumber
// (of file, when the texts come from named files). Single-byte texts of the
// card become UTF-8. It holds card data: it is wiped when released.
secure::SecureString DecodedCardJson(const std::string* file, std::size_t lineNumber,
                                     const cardtext::DecodeResult& result);

// The same for a line refused before it is decoded, with why.
secure::SecureString RefusedLineJson(const std::string* file, std::size_t lineNumber, const std::string& error);

}  // namespace veskary::cli
