#pragma once

namespace veskary::cli {

inline constexpr int kExitSuccess = 0;
// A check failed, a line did not decode, or a file could not be written.
inline constexpr int kExitFailure = 1;
// The command line or the entry's input format was wrong.
inline constexpr int kExitUsage = 2;

}  // namespace veskary::cli
