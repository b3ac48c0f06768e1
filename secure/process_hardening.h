#pragma once

namespace veskary::secure {

// Keeps card data and keys out of crash dumps and away from other processes
// of the same user: no core file, and on Linux neither /proc/PID/mem nor
// /proc/PID/environ for anyone without CAP_SYS_PTRACE. Call first thing in
// main, before anything secret is read. There is deliberately no way to turn
// it off at run time. False when a step failed; the process is then not
// protected and should not go on.
[[nodiscard]] bool HardenProcess();

// Overwrites the stack below the caller's frame. Functions that handled card
// data leave copies in their frames when they return, and so do register
// saves that no code of ours can wipe (the dynamic linker's, on a library's
// first call of a function): call it once the secrets are done with, before
// the process goes on to exit.
void WipeUnusedStack();

}  // namespace veskary::secure
