/*
 * Keeps one key and IV for the whole process, with the DES schedule already built, and hands out
 * copies under a mutex. The first request for a copy consults the deployment settings unless a
 * replacement came earlier. Either event ends the lookup, so if the settings gave no key, there is
 * none until ReplaceDefaultKey supplies one.
 */
#include "crypto/interface_keys.h"

#include "crypto/deployment_settings.h"

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>

namespace veskary::crypto {
namespace {

// The schedule is built once per key rather than on every call: the card
// texts of one run all use the same key.
class DefaultKeyState {
public:
    ~DefaultKeyState() { OPENSSL_cleanse(&m_material, sizeof m_material); }

    bool Copy(DefaultKeyMaterial* out) {
        std::lock_guard lock(m_mutex);
        LoadSettingsOnce();
        if (!m_configured) {
            return false;
        }
        std::memcpy(out, &m_material, sizeof m_material);
        return true;
    }

    void Replace(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]) {
        std::lock_guard lock(m_mutex);
        // Without this, the next Copy could load the settings over the key just given.
        m_settingsConsulted = true;
        Set(key, iv);
    }

private:
    // Expects the caller to hold m_mutex, as Set does.
    void LoadSettingsOnce() {
        if (m_settingsConsulted) {
            return;
        }
        m_settingsConsulted = true;
        const auto& load = ProcessDeploymentSettings();
        if (load.settings) {
            Set(load.settings->key.data(), load.settings->iv.data());
        }
    }

    void Set(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]) {
        BuildDesSchedule(key, &m_material.schedule);
        std::memcpy(m_material.iv, iv, kDesBlockSize);
        m_configured = true;
    }

    std::mutex m_mutex;
    bool m_settingsConsulted = false;
    bool m_configured = false;
    DefaultKeyMaterial m_material{};
};

DefaultKeyState& State() {
    // Built on first use; the language makes that safe when several threads arrive at once.
    static DefaultKeyState state;
    return state;
}

}  // namespace

bool CopyDefaultKey(DefaultKeyMaterial* out) { return State().Copy(out); }

void ReplaceDefaultKey(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]) {
    State().Replace(key, iv);
}

}  // namespace veskary::crypto
