#pragma once

#include <string_view>

namespace veskary::cli {

// Writes all of content to fd, going on after short writes and signals.
// False at the first failure, with errno saying why (ENOSPC for a write
// that moves nothing, which would otherwise be tried forever).
bool WriteAll(int fd, std::string_view content);

}  // namespace veskary::cli
