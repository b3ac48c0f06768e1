#include "secure/process_hardening.h"

#include "secure/wipe.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace veskary::secure {

Hardening HardenProcess() {
    // The hard limit too, so nothing the process runs later can raise it.
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0) {
        return {Hardening::Failure::CoreLimit, errno};
    }
#ifdef __linux__
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return {Hardening::Failure::NotDumpable, errno};
    }
    // A tracer can make the call return 0 without the kernel seeing it.
    if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return {Hardening::Failure::StillDumpable, 0};
    }
#endif
    return {};
}

std::string HardeningFailureReason(const Hardening& hardening) {
    switch (hardening.failure) {
    case Hardening::Failure::None:
        return {};
    case Hardening::Failure::CoreLimit:
        return std::string("the core file size limit cannot be set to 0: ") + std::strerror(hardening.error);
    case Hardening::Failure::NotDumpable:
        return std::string("the process cannot be made non-dumpable: ") + std::strerror(hardening.error);
    case Hardening::Failure::StillDumpable:
        return "prctl(PR_SET_DUMPABLE, 0) reported success, yet the process is still dumpable, "
               "as when a tracer that started the program skips the call";
    }
    return {};
}

// Deeper than any call chain of the program's own goes.
constexpr std::size_t kStackWipeSize = 64 * 1024;

// Not inlined, so the array lies below the caller's frame.
[[gnu::noinline]] void WipeUnusedStack() {
    unsigned char below[kStackWipeSize];
    Wipe(below, sizeof below);
    // The C library's copy routine leaves the last bytes it moved in vector
    // registers, which a library's first call of a function saves on the
    // stack even after this (as the process exits). Moving zeros through it
    // at each of its size classes leaves zeros there instead. Called through
    // a volatile pointer, so the compiler cannot drop the moves.
    static void* (*const volatile move)(void*, const void*, std::size_t) = std::memmove;
    for (std::size_t size = 16; size <= kStackWipeSize / 2; size *= 2) {
        move(below, below + kStackWipeSize / 2, size);
    }
}

}  // namespace veskary::secure
