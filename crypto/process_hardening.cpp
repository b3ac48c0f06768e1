#include "crypto/process_hardening.h"

#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace veskary::crypto {

bool HardenProcess() {
    // The hard limit too, so nothing the process runs later can raise it.
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0) {
        return false;
    }
#ifdef __linux__
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return false;
    }
#endif
    return true;
}

}  // namespace veskary::crypto
