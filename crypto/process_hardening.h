#pragma once

namespace veskary::crypto {

// Keeps card data and keys out of crash dumps and away from other processes
// of the same user: no core file, and on Linux neither /proc/PID/mem nor
// /proc/PID/environ for anyone without CAP_SYS_PTRACE. Call first thing in
// main, before anything secret is read. There is deliberately no way to turn
// it off at run time. False when a step failed; the process is then not
// protected and should not go on.
[[nodiscard]] bool HardenProcess();

}  // namespace veskary::crypto
