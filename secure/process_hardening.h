#pragma once

#include <string>

namespace veskary::secure {

// How HardenProcess went: a failure names the step and what the system said.
struct Hardening {
    enum class Failure {
        None,
        CoreLimit,       // setrlimit(RLIMIT_CORE) failed; error says why
        NotDumpable,     // prctl(PR_SET_DUMPABLE, 0) failed; error says why
        StillDumpable,   // it reported success, yet the process is still dumpable
    };
    Failure failure = Failure::None;
    int error = 0;

    bool ok() const { return failure == Failure::None; }
};

// Keeps card data and keys out of crash dumps and away from other processes
// of the same user: no core file, and on Linux neither /proc/PID/mem nor
// /proc/PID/environ nor a later ptrace attach for anyone without
// CAP_SYS_PTRACE. The state is read back, so a call that a tracer turned
// into a no-op is a failure, not a success. A tracer that started the
// process keeps what it has: that is the user's own debugger. Call first
// thing in main, before anything secret is read. There is deliberately no
// way to turn it off at run time. On a failure the process is not protected
// and should not go on.
[[nodiscard]] Hardening HardenProcess();

// What failed, for the message that ends the program: "the core file size
// limit cannot be set to 0: Operation not permitted".
std::string HardeningFailureReason(const Hardening& hardening);

// Overwrites the stack below the caller's frame. Functions that handled card
// data leave copies in their frames when they return, and so do register
// saves that no code of ours can wipe (the dynamic linker's, on a library's
// first call of a function): call it once the secrets are done with, before
// the process goes on to exit.
void WipeUnusedStack();

}  // namespace veskary::secure
