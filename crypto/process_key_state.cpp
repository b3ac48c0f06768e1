#include "crypto/process_key_state.h"

#include <pthread.h>

namespace veskary::crypto {
namespace {

struct ProcessKeyState {
    DefaultKey defaultKey{[] { return FindDeploymentSettings(); }};
    KeyFilesOnce keyFiles{defaultKey, {}};
};

ProcessKeyState& State() {
    static ProcessKeyState state;
    return state;
}

// A caller with threads may fork while one of them is inside a call. The
// child has only the forking thread, so a lock held by another would never
// be given back there and the child's first call would wait for ever. Both
// locks are held across fork() instead, taken in the order the code takes
// them (the key files' load uses the default key while it holds its own).
void HoldLocksForFork() {
    State().keyFiles.HoldForFork();
    State().defaultKey.HoldForFork();
}

void ReleaseLocksAfterFork() {
    State().defaultKey.ReleaseAfterFork();
    State().keyFiles.ReleaseAfterFork();
}

// While the library loads, before any caller's thread can use it: the state
// is built here, so no fork can catch its construction under way either.
[[maybe_unused]] const bool kForkHandlersRegistered = [] {
    State();
    return ::pthread_atfork(HoldLocksForFork, ReleaseLocksAfterFork, ReleaseLocksAfterFork) == 0;
}();

}  // namespace

DefaultKey& ProcessDefaultKey() { return State().defaultKey; }

KeyFilesOnce& ProcessKeyFiles() { return State().keyFiles; }

}  // namespace veskary::crypto
