#include "crypto/default_key.h"

#include "crypto/veskary_crypto.h"
#include "secure/wipe.h"

#include <cstring>
#include <new>
#include <utility>

namespace veskary::crypto {

DefaultKey::DefaultKey(SettingsLoader loader) : m_loader(std::move(loader)) {}

DefaultKey::~DefaultKey() { secure::Wipe(&m_material, sizeof m_material); }

int DefaultKey::Copy(DesCbcKey* out) {
    std::lock_guard lock(m_mutex);
    if (!m_configured) {
        try {
            const auto load = m_loader();
            // Settings for the authenticated format hold no DES key: the
            // DES interface then has none, as without settings.
            if (const auto* des = load.settings ? std::get_if<DesCbcSettingsKey>(&load.settings->key) : nullptr) {
                Set(des->key.data(), des->iv.data());
            }
        } catch (const std::bad_alloc&) {
            return VESKARY_CRYPTO_NO_MEMORY;
        }
        if (!m_configured) {
            return VESKARY_CRYPTO_NO_KEY;
        }
    }
    std::memcpy(out, &m_material, sizeof m_material);
    return VESKARY_CRYPTO_OK;
}

void DefaultKey::Replace(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]) {
    std::lock_guard lock(m_mutex);
    Set(key, iv);
}

// The schedule is built once per key rather than on every call: the card
// texts of one run all use the same key.
void DefaultKey::Set(const std::uint8_t key[kDesKeySize], const std::uint8_t iv[kDesBlockSize]) {
    BuildDesCbcKey(key, iv, &m_material);
    m_configured = true;
}

}  // namespace veskary::crypto
