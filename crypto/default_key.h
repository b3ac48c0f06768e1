#pragma once

#include "crypto/deployment_settings.h"
#include "crypto/des_cbc.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace veskary::crypto {

// The key and IV that apply when a caller passes none: the deployment
// settings' until the key files replace them. While none is held, every use
// reads the settings again, so fixing the file is enough; once held, they
// stay for the run and no use touches the file.
class DefaultKey {
public:
    using SettingsLoader = std::function<DeploymentSettingsLoad()>;

    explicit DefaultKey(SettingsLoader loader);
    ~DefaultKey();
    DefaultKey(const DefaultKey&) = delete;
    DefaultKey& operator=(const DefaultKey&) = delete;

    // Copies the current key and IV into out: VESKARY_CRYPTO_OK,
    // VESKARY_CRYPTO_NO_KEY when no valid settings are found, or
    // VESKARY_CRYPTO_NO_MEMORY when reading them ran out of memory.
    [[nodiscard]] int Copy(DesCbcKey* out);

    // Replaces the key and IV for the rest of the run.
    void Replace(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]);

    // Taken by the process's fork handlers before fork() and given back in
    // both processes after it: a child must not start with the lock held by
    // a thread that does not exist there, nor with the key half written.
    void HoldForFork() { m_mutex.lock(); }
    void ReleaseAfterFork() { m_mutex.unlock(); }

private:
    void Set(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]);

    SettingsLoader m_loader;
    std::mutex m_mutex;
    bool m_configured = false;
    DesCbcKey m_material{};
};

}  // namespace veskary::crypto
