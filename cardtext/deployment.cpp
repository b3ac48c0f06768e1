/*
 * Joins the scramble table and the card text format of one settings load into a deployment, and
 * keeps the first valid one for later calls.
 */
#include "cardtext/deployment.h"

#include "cardtext/scramble_table.h"

#include <new>
#include <utility>

namespace veskary::cardtext {

DeploymentLoad DeploymentFromSettings(const crypto::DeploymentSettingsLoad& load) {
    const auto table = ScrambleTableFromSettings(load);
    if (!table.table) {
        return {std::nullopt, table.fault, load.path, load.warning};
    }
    // A table implies that load.settings is set, so it can be dereferenced.
    return {Deployment{*table.table, CardTextFormatOf(*load.settings)}, {}, load.path, load.warning};
}

DeploymentLoad LoadDeployment() {
    try {
        return DeploymentFromSettings(crypto::FindDeploymentSettings());
    } catch (const std::bad_alloc&) {
        return {std::nullopt, crypto::SettingsFault{.kind = crypto::SettingsFaultKind::OutOfMemory}, {}, {}};
    }
}

DeploymentSource::DeploymentSource(Loader loader) : m_loader(std::move(loader)) {}

const DeploymentLoad& DeploymentSource::Current() {
    // Until a deployment is held, each call overwrites the load that earlier references point to.
    if (!m_load || !m_load->deployment) {
        m_load = m_loader();
    }
    return *m_load;
}

}  // namespace veskary::cardtext
