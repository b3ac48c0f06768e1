#include "cardtext/deployment.h"

#include "cardtext/scramble_table.h"
#include "crypto/des_cbc.h"
#include "crypto/hex_text.h"
#include "crypto/key_check_value.h"

#include <new>
#include <utility>

namespace veskary::cardtext {
namespace {

secure::SecureString HexOf(const std::uint8_t* bytes, std::size_t count) {
    secure::SecureString text(2 * count, '\0');
    crypto::BytesToHex(bytes, count, text.data());
    return text;
}

}  // namespace

DeploymentLoad DeploymentFromSettings(const crypto::DeploymentSettingsLoad& load) {
    const auto table = ScrambleTableFromSettings(load);
    if (!table.table) {
        return {std::nullopt, table.fault, load.path, load.warning};
    }
    return {Deployment{*load.settings, *table.table}, {}, load.path, load.warning};
}

DeploymentLoad LoadDeployment() {
    try {
        return DeploymentFromSettings(crypto::FindDeploymentSettings());
    } catch (const std::bad_alloc&) {
        return {std::nullopt, crypto::SettingsFault{.kind = crypto::SettingsFaultKind::OutOfMemory}, {}, {}};
    }
}

CipherKeyTexts CipherKeyTextsOf(const crypto::DeploymentSettings& settings) {
    return {HexOf(settings.key.data(), settings.key.size()), HexOf(settings.iv.data(), settings.iv.size())};
}

std::string KeyCheckValue(const Deployment& deployment) {
    if (deployment.settings.format == crypto::CardTextFormat::Aes256Gcm) {
        return crypto::AesKeyCheckValue(deployment.settings.aesKey.data());
    }
    return crypto::DesKeyCheckValue(deployment.settings.key.data());
}

DeploymentSource::DeploymentSource(Loader loader) : m_loader(std::move(loader)) {}

const DeploymentLoad& DeploymentSource::Current() {
    if (!m_load || !m_load->deployment) {
        m_load = m_loader();
    }
    return *m_load;
}

}  // namespace veskary::cardtext
