#include "library/library_deployment.h"

#include "cardtext/des_cbc_card_text.h"
#include "crypto/key_files.h"
#include "crypto/process_key_state.h"

#include <pthread.h>

#include <mutex>

namespace veskary::library {
namespace {

// One source for every thread: key, IV and table come from one reading of
// the settings, whichever call made it.
struct ProcessDeployment {
    std::mutex mutex;
    cardtext::DeploymentSource source;
};

ProcessDeployment& Process() {
    static ProcessDeployment deployment;
    // A child forked while another thread reads the settings would find the
    // lock held by a thread it does not have: the fork waits for the lock,
    // and both sides let it go.
    static const bool forkSafe = [] {
        const auto lock = [] { deployment.mutex.lock(); };
        const auto unlock = [] { deployment.mutex.unlock(); };
        return ::pthread_atfork(lock, unlock, unlock) == 0;
    }();
    static_cast<void>(forkSafe);
    return deployment;
}

}  // namespace

cardtext::DeploymentLoad LibraryDeployment() {
    crypto::ProcessKeyFiles().Settle();
    cardtext::DeploymentLoad load;
    {
        auto& process = Process();
        std::lock_guard lock(process.mutex);
        load = process.source.Current();
    }
    if (load.deployment && load.deployment->format->KeyFilesDeploymentKey() != nullptr) {
        const auto keyFiles = crypto::ProcessKeyFiles().CurrentStatus();
        if (keyFiles.progress == crypto::KeyFilesOnce::Progress::Done &&
            keyFiles.report.outcome == crypto::KeyFilesReport::Outcome::Loaded) {
            load.deployment->format = cardtext::DesCbcFormat(keyFiles.report.key, keyFiles.report.iv);
        }
    }
    return load;
}

}  // namespace veskary::library
